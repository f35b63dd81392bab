#include "pages/mixes/filter_panel.h"

#include "pages/mixes/filter_editor_pane.h"
#include "widgets/app_icon.h"
#include "widgets/deferred_report.h"
#include "widgets/material_icons.h"
#include "widgets/mini_curve.h"
#include "widgets/tool_panel_builder.h"

#include <QHBoxLayout>
#include <QMouseEvent>

namespace {

// White at 80 % opacity.
QColor filterPanelIconColor()
{
    return {255, 255, 255, 204};
}

char32_t filterPanelIconOf(Target target)
{
    switch (target) {
    case Target::opacity:
        return MaterialIcons::gradient;
    case Target::brightness:
        return MaterialIcons::brightnessMedium;
    case Target::saturation:
        return MaterialIcons::waterDrop;
    case Target::hue:
        return MaterialIcons::palette;
    }
    Q_UNREACHABLE();
}

} // namespace

FilterPanel::FilterPanel(const LayerTransform &transform,
                         int index,
                         QWidget *toolPanelArea,
                         OnChanged onChanged,
                         QWidget *parent)
    : QWidget(parent)
    , m_transform(transform)
    , m_index(index)
    , m_onChanged(std::move(onChanged))
    , m_anchor(new QWidget)
    , m_targetIcon(
          new AppIcon(filterPanelIconOf(transform.target()), std::nullopt, filterPanelIconColor()))
    , m_miniCurve(new MiniCurve(transform.curve(), curveInsets))
{
    m_miniCurve->setFixedSize(curveSize);
    auto *row = new QHBoxLayout(m_anchor);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_targetIcon);
    row->addWidget(m_miniCurve);
    m_anchor->setCursor(Qt::PointingHandCursor);
    m_anchor->installEventFilter(this);

    m_toolPanel = new ToolPanelBuilder(
        title(index), [this] { return buildPane(); }, m_anchor, toolPanelArea, panelSize);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_toolPanel);
}

FilterPanel::~FilterPanel()
{
    // A panel that goes on its own takes a filter with it that its layer no longer has; what
    // its pane still holds belongs to nothing. (A layer editor that goes takes its filters' drags
    // in first.)
    DeferredReport::discardAll(this);
}

FilterEditorPane *FilterPanel::pane() const
{
    return m_pane;
}

QString FilterPanel::title(int index)
{
    return QStringLiteral("Filter %1").arg(index + 1);
}

void FilterPanel::setTransform(const LayerTransform &transform)
{
    m_transform = transform;
    m_targetIcon->setIcon(filterPanelIconOf(transform.target()));
    m_miniCurve->setCurve(transform.curve());
    if (m_pane)
        m_pane->setTransform(transform);
}

void FilterPanel::setIndex(int index)
{
    m_index = index;
    m_toolPanel->setTitle(title(index));
}

QWidget *FilterPanel::buildPane()
{
    // Made below this panel, where its plot editor finds the page's signal history; the tool
    // panel then moves it into the floating panel.
    auto *pane = new FilterEditorPane(
        m_transform,
        FilterEditorPane::OnChanged(
            this, [this](const LayerTransform &transform) { m_onChanged(transform); }),
        this,
        this);
    m_pane = pane;
    return pane;
}

bool FilterPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_anchor && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        m_toolPanel->showPanel();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
