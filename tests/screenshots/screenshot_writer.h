#pragma once

#include <QString>
#include <QStringList>

class QImage;
class QWidget;

// Writes pictures of widgets as PNG files into one folder and keeps the names it could not write.
class ScreenshotWriter final
{
public:
    explicit ScreenshotWriter(QString directory);

    QString directory() const { return m_directory; }

    // Writes <directory>/<name>.png. A window that is not shown yet is shown first, so that its
    // layouts have run.
    void save(QWidget *widget, const QString &name);
    void save(const QImage &picture, const QString &name);

    const QStringList &failures() const { return m_failures; }

private:
    QString m_directory;
    QStringList m_failures;
};
