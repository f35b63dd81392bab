#pragma once

#include <QImage>
#include <QString>

class QWidget;

namespace test {

// Where screenshots land: "screenshots" in the build directory (beside bin/), created on demand.
QString screenshotDirectory();

// Renders the widget (a window that is not shown yet is shown first, so that its layouts have
// run) and writes it to <screenshotDirectory()>/<name>.png. Returns the file's path, or an
// empty string when the file could not be written.
QString saveScreenshot(QWidget *widget, const QString &name);

// The widget as it paints now, shown first like saveScreenshot(); for pixel checks.
QImage render(QWidget *widget);

} // namespace test
