#include "support/render.h"

#include <QPixmap>
#include <QTest>
#include <QWidget>

namespace test {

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

} // namespace test
