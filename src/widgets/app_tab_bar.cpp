/*
 * Builds a row of tab widgets, each wrapped in a padded box and a TabSurface that gives hover and
 * press feedback and reports taps, over a rounded bar with a black selection box. The bar binds to
 * its own controller or the nearest DefaultTabController. It recolours the tab text on the
 * controller's changes and repaints on its animation ticks. Taps go through selectTab, which moves
 * the bound controller directly or first awaits the guard in a detached coroutine. The selection
 * box is placed from the controller's animation value, interpolated between neighbouring tab
 * boxes.
 */
#include "widgets/app_tab_bar.h"

#include "core/detached_task.h"
#include "core/logging/logger.h"
#include "theme/app_material.h"
#include "theme/app_theme.h"
#include "widgets/default_tab_controller.h"

#include <QCoro/QCoroTask>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>

namespace {

// The overlay the theme's controls lay over themselves, in white.
constexpr float tabHoverOverlayOpacity = 0.08f;
constexpr float tabPressedOverlayOpacity = 0.10f;

const Logger &appTabBarLog()
{
    return Logger::get(QStringLiteral("kelvora.widgets"));
}

// The tap surface around one tab's widget: hover and press feedback, and a tap that lands
// where it was pressed.
class TabSurface final : public QWidget
{
public:
    TabSurface(QWidget *tab, std::function<void()> onTap)
        : m_onTap(std::move(onTap))
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        if (tab)
            layout->addWidget(tab);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // At rest the surface paints nothing, so the background shows through.
        if (!m_pressed && !m_hovered)
            return;
        QPainter painter(this);
        QColor overlay(Qt::white);
        overlay.setAlphaF(m_pressed ? tabPressedOverlayOpacity : tabHoverOverlayOpacity);
        painter.fillRect(rect(), overlay);
    }

    void enterEvent(QEnterEvent *event) override
    {
        m_hovered = true;
        update();
        QWidget::enterEvent(event);
    }

    void leaveEvent(QEvent *event) override
    {
        m_hovered = false;
        update();
        QWidget::leaveEvent(event);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton) {
            QWidget::mousePressEvent(event);
            return;
        }
        m_pressed = true;
        update();
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton || !m_pressed) {
            QWidget::mouseReleaseEvent(event);
            return;
        }
        m_pressed = false;
        update();
        // A tap counts only when the left button is released inside the surface; moving out before
        // release cancels it.
        if (rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
    bool m_hovered = false;
    bool m_pressed = false;
};

// Blends position and size linearly: from x 10 to x 110, t = 0.25 gives x 35.
QRectF interpolate(const QRectF &from, const QRectF &to, double t)
{
    return QRectF(from.x() + (to.x() - from.x()) * t,
                  from.y() + (to.y() - from.y()) * t,
                  from.width() + (to.width() - from.width()) * t,
                  from.height() + (to.height() - from.height()) * t);
}

} // namespace

AppTabBar::AppTabBar(const QList<QWidget *> &tabs,
                     TabController *controller,
                     Guard guard,
                     QWidget *parent)
    : QWidget(parent)
    , m_guard(std::move(guard))
    , m_controller(controller)
{
    // The fixed height is 50: the 40-pixel bar plus a 5-pixel margin above and below. The row's
    // margins add the 5-pixel padding inside the bar.
    setFixedHeight(barHeight + 2 * margin);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(margin + padding, margin + padding, margin + padding, margin + padding);
    row->setSpacing(0);

    const QFont style = AppMaterial::themeData().textTheme.headlineSmall;
    for (int i = 0; i < tabs.size(); ++i) {
        auto *box = new QWidget;
        box->setFont(style);
        auto *boxLayout = new QHBoxLayout(box);
        boxLayout->setContentsMargins(tabPadding);
        boxLayout->setSpacing(0);
        // The lambda captures the bar and this tab's index, so each tap calls selectTab(i).
        boxLayout->addWidget(new TabSurface(tabs[i], [this, i] { selectTab(i); }));
        row->addWidget(box, 0, Qt::AlignVCenter);
        m_tabBoxes.append(box);
        m_tabs.append(tabs[i]);
    }
    // The stretch keeps the tabs packed at the left.
    row->addStretch(1);

    // Without an explicit controller, binding waits for the ParentChange or Show handling in
    // event(); until then, tab 0 shows as selected.
    if (m_controller)
        bind();
    refresh();
}

QList<QWidget *> AppTabBar::tabs() const
{
    QList<QWidget *> tabs;
    // Tab widgets deleted elsewhere are skipped, so the list can be shorter than the number of
    // boxes.
    for (const QPointer<QWidget> &tab : m_tabs) {
        if (tab)
            tabs.append(tab);
    }
    return tabs;
}

void AppTabBar::setController(TabController *controller)
{
    if (controller == m_controller)
        return;
    m_controller = controller;
    bind();
}

int AppTabBar::selectedIndex() const
{
    return m_bound ? m_bound->index() : 0;
}

QRect AppTabBar::tabRect(int index) const
{
    if (index < 0 || index >= m_tabBoxes.size())
        return QRect();
    return m_tabBoxes[index]->geometry();
}

void AppTabBar::bind()
{
    // An explicit controller takes precedence; otherwise the nearest DefaultTabController above,
    // or null.
    TabController *target = m_controller ? m_controller.data()
                                         : DefaultTabController::maybeOf(this);
    // Returning early on the same target means repeated Show or ParentChange events never
    // duplicate the connections.
    if (target == m_bound)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_bound = target;
    if (target) {
        // changed recolours the tabs, and animation ticks repaint the sliding box. The
        // controller's destruction runs refresh once more.
        m_connections = {
            connect(target, &TabController::changed, this, &AppTabBar::refresh),
            connect(target,
                    &TabController::animationValueChanged,
                    this,
                    qOverload<>(&AppTabBar::update)),
            connect(target, &QObject::destroyed, this, &AppTabBar::refresh),
        };
    }
    refresh();
}

void AppTabBar::refresh()
{
    const int selected = selectedIndex();
    for (int i = 0; i < m_tabBoxes.size(); ++i) {
        QPalette palette = m_tabBoxes[i]->palette();
        // Tab widgets inherit this palette from their box: white for the selected tab, the
        // disabled text colour for the rest.
        palette.setColor(QPalette::WindowText,
                         i == selected ? QColor(Qt::white) : AppTheme::disabledTextColor());
        m_tabBoxes[i]->setPalette(palette);
    }
    update();
}

void AppTabBar::selectTab(int index)
{
    if (!m_guard) {
        if (m_bound)
            m_bound->animateTo(index);
        return;
    }
    // The guard answers asynchronously, so the selection runs as a detached task, and its failures
    // are logged with this message.
    runDetached(selectGuarded(index), appTabBarLog(), QStringLiteral("The tab bar's guard failed"));
}

QCoro::Task<> AppTabBar::selectGuarded(int index)
{
    // self becomes null if the bar is deleted while the guard waits.
    QPointer<AppTabBar> self(this);
    // A copy: the bar may go while the guard's question is open.
    const Guard guard = m_guard;
    const bool proceed = co_await guard(this);
    // m_bound is read after the wait, so whichever controller is bound by then moves. Nothing
    // moves on a no, or if the bar is gone.
    if (proceed && self && self->m_bound)
        self->m_bound->animateTo(index);
}

bool AppTabBar::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        // A new parent can mean a different nearest DefaultTabController.
        bind();
        break;
    case QEvent::Show:
        bind();
        // Warns on every show that finds nothing to bind.
        if (!m_bound)
            appTabBarLog().warning(
                QStringLiteral("A tab bar has no controller and no DefaultTabController "
                               "above it"));
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void AppTabBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath bar;
    bar.addRoundedRect(QRectF(rect().marginsRemoved(QMargins(margin, margin, margin, margin))),
                       barRadius,
                       barRadius);
    painter.fillPath(bar, QColor::fromRgba(barColor));

    // With no tabs, only the bar background is drawn.
    if (m_tabBoxes.isEmpty())
        return;
    // An unbound bar places the box on tab 0.
    const double value = m_bound ? m_bound->animationValue() : 0.0;
    const int last = int(m_tabBoxes.size()) - 1;
    const int lower = std::clamp(int(std::floor(value)), 0, last);
    const int upper = std::clamp(int(std::ceil(value)), 0, last);
    // Value 1.25 gives lower 1, upper 2 and t 0.25, a quarter of the way from tab 1's box to tab
    // 2's. A value past the last tab, such as 3 with three tabs, clamps both ends to tab 2. A
    // negative value lands on tab 0.
    const QRectF selection = interpolate(QRectF(tabRect(lower)),
                                         QRectF(tabRect(upper)),
                                         std::clamp(value - lower, 0.0, 1.0));
    QPainterPath box;
    box.addRoundedRect(selection, selectionRadius, selectionRadius);
    painter.fillPath(box, Qt::black);
}
