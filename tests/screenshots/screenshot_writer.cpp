/*
 * Saves either a rendered widget or a ready image as <name>.png in a folder fixed as an absolute
 * path at construction. Each written path is printed on stdout, and each name whose folder or file
 * could not be written is recorded in the failure list.
 */
#include "screenshot_writer.h"

#include "support/render.h"

#include <QDir>
#include <QImage>

#include <cstdio>

ScreenshotWriter::ScreenshotWriter(QString directory)
    : m_directory(QDir(directory).absolutePath())
{}

void ScreenshotWriter::save(QWidget *widget, const QString &name)
{
    save(test::render(widget), name);
}

void ScreenshotWriter::save(const QImage &picture, const QString &name)
{
    const QString path = QDir(m_directory).filePath(name + QStringLiteral(".png"));
    // The folder is made again on every save. A failed save is reported on stderr and recorded,
    // and later saves still go ahead.
    if (!QDir().mkpath(m_directory) || !picture.save(path, "PNG")) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        m_failures.append(name);
        return;
    }
    std::printf("%s\n", qPrintable(path));
}
