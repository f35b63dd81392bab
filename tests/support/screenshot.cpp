/*
 * Writes a widget's image as a PNG into a screenshots folder beside the executables' directory,
 * showing a hidden window and waiting for exposure before grabbing it.
 */
#include "support/screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <QPixmap>
#include <QWidget>

namespace test {

QString screenshotDirectory()
{
    // With executables in build/bin this is build/bin/../screenshots.
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral("../screenshots"));
}

QImage render(QWidget *widget)
{
    // A window is shown (off screen in tests) so that every layout below it has run.
    if (widget->isWindow() && !widget->isVisible()) {
        widget->show();
        if (!QTest::qWaitForWindowExposed(widget))
            qWarning("Rendering a window that was never exposed");
    }
    return widget->grab().toImage();
}

QString saveScreenshot(QWidget *widget, const QString &name)
{
    const QString directory = screenshotDirectory();
    // mkpath also succeeds when the folder exists; when it fails the result is an empty path.
    if (!QDir().mkpath(directory))
        return {};
    const QString path = QDir(directory).absoluteFilePath(name + QStringLiteral(".png"));
    // cleanPath folds the ../ away: build/bin/../screenshots/x.png becomes
    // build/screenshots/x.png.
    return render(widget).save(path, "PNG") ? QDir::cleanPath(path) : QString();
}

} // namespace test
