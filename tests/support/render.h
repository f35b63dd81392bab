#pragma once

#include <QImage>

class QWidget;

namespace test {

// The widget as it paints now, for pixel checks. A window that is not shown yet is shown first,
// so that its layouts have run.
QImage render(QWidget *widget);

} // namespace test
