#include "widgets/tool_panel_builder.h"

#include "core/logging/logger.h"
#include "core/provider_lookup.h"
#include "widgets/app_icon.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_label.h"
#include "widgets/box_decoration.h"
#include "widgets/material_icons.h"
#include "widgets/window_overlay.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

// The bar that moves the panel: a press anywhere on it but on the close button starts a drag.
class TitleBar final : public QWidget
{
public:
    TitleBar(std::function<void(QPointF)> onDrag, QWidget *parent)
        : QWidget(parent)
        , m_onDrag(std::move(onDrag))
    {
        setFixedHeight(ToolPanelBuilder::titleBarHeight);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton) {
            QWidget::mousePressEvent(event);
            return;
        }
        m_lastPointer = event->globalPosition();
        m_dragging = true;
        event->accept();
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!m_dragging) {
            QWidget::mouseMoveEvent(event);
            return;
        }
        // Global positions, because the bar moves under the pointer.
        const QPointF pointer = event->globalPosition();
        const QPointF delta = pointer - m_lastPointer;
        m_lastPointer = pointer;
        event->accept();
        m_onDrag(delta);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            m_dragging = false;
        event->accept();
    }

private:
    std::function<void(QPointF)> m_onDrag;
    QPointF m_lastPointer;
    bool m_dragging = false;
};

BoxDecoration panelDecoration()
{
    return {.color = QColor::fromRgba(ToolPanelBuilder::panelColor),
            .borderRadius = ToolPanelBuilder::cornerRadius,
            .shadow = BoxShadow{.color = QColor(0, 0, 0, 127), .blur = 10, .spread = 2}};
}

} // namespace

ToolPanelBuilder::ToolPanelBuilder(const QString &title,
                                   ContentBuilder builder,
                                   QWidget *anchor,
                                   QWidget *bounds,
                                   QSizeF size,
                                   QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_builder(std::move(builder))
    , m_anchor(anchor)
    , m_boundsRegion(bounds)
    , m_size(size)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (anchor)
        layout->addWidget(anchor);
    m_remeasure.setSingleShot(true);
    m_remeasure.setInterval(0);
    connect(&m_remeasure, &QTimer::timeout, this, &ToolPanelBuilder::remeasure);
}

ToolPanelBuilder::~ToolPanelBuilder()
{
    // Later, not now: this may run inside an event of the panel's own content.
    if (m_layer)
        m_layer->dismiss();
}

ToolPanelBuilder *ToolPanelBuilder::enclosing(const QWidget *widget)
{
    return findProvider<ToolPanelBuilder>(widget);
}

void ToolPanelBuilder::setTitle(const QString &title)
{
    m_title = title;
    if (m_titleLabel)
        m_titleLabel->setText(title);
}

void ToolPanelBuilder::setBuilder(ContentBuilder builder)
{
    m_builder = std::move(builder);
    if (m_panel)
        buildContent();
}

void ToolPanelBuilder::showPanel()
{
    // Measured now rather than kept from an earlier layout, so that the panel opens at the
    // anchor even after the page has scrolled or been laid out anew.
    measure();
    m_position = clampPosition(m_anchorPosition);
    if (!m_panel) {
        // On its layer, which paints its box and shadow. Its content is built before the layer
        // exists, and may look this builder up meanwhile.
        auto *panel = new QWidget;
        setProviderOpener(panel, this);
        panel->setFixedSize(qRound(m_size.width()), qRound(m_size.height()));
        auto *column = new QVBoxLayout(panel);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);

        auto *titleBar = new TitleBar([this](QPointF delta) { dragBy(delta); }, panel);
        auto *titleRow = new QHBoxLayout(titleBar);
        titleRow->setContentsMargins(0, 0, 0, 0);
        titleRow->setSpacing(0);
        titleRow->addSpacing(titleSpacing);
        auto *titleLabel = new AppLabel(m_title);
        titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        titleRow->addWidget(titleLabel);
        titleRow->addStretch(1);
        auto *close = new AppIconButton(new AppIcon(MaterialIcons::close));
        connect(close, &AppIconButton::clicked, this, &ToolPanelBuilder::hidePanel);
        titleRow->addWidget(close);
        column->addWidget(titleBar);
        auto *contentArea = new QWidget(panel);
        auto *contentLayout = new QVBoxLayout(contentArea);
        contentLayout->setContentsMargins(0, 0, 0, 0);
        contentLayout->setSpacing(0);
        column->addWidget(contentArea, 1);

        m_panel = panel;
        m_contentArea = contentArea;
        m_titleLabel = titleLabel;
        buildContent();
        placePanel();
        m_layer = new WindowOverlay(this, panel, WindowOverlay::Kind::floating);
        m_layer->setDecoration(panelDecoration());
        // Measured again once the resized window's layouts have placed the region.
        connect(m_layer, &WindowOverlay::areaResized, &m_remeasure, qOverload<>(&QTimer::start));
    }
    placePanel();
}

void ToolPanelBuilder::hidePanel()
{
    if (!m_panel)
        return;
    m_panel = nullptr;
    m_content = nullptr;
    m_contentArea = nullptr;
    // Later, not now: the close button that asked for this is inside the panel.
    if (m_layer)
        m_layer->dismiss();
    m_layer = nullptr;
}

void ToolPanelBuilder::buildContent()
{
    QLayout *column = m_contentArea->layout();
    if (m_content) {
        column->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
        m_content = nullptr;
    }
    QWidget *content = nullptr;
    try {
        content = m_builder ? m_builder() : nullptr;
    } catch (const std::exception &e) {
        Logger::get(QStringLiteral("kelvora.widgets"))
            .warning(QStringLiteral("The content of the tool panel \"%1\" could not be built")
                         .arg(m_title),
                     LogError::fromException(e));
    }
    if (!content)
        return;
    column->addWidget(content);
    content->show();
    m_content = content;
}

void ToolPanelBuilder::measure()
{
    // In the coordinates of the area the panel's layer covers.
    const QWidget *area = WindowOverlay::areaFor(this);
    const auto topLeftOf = [area](const QWidget *widget) {
        return QPointF(area->mapFromGlobal(widget->mapToGlobal(QPoint(0, 0))));
    };
    m_anchorPosition = topLeftOf(m_anchor ? m_anchor.data() : this);
    m_bounds.reset();
    if (m_boundsRegion && WindowOverlay::areaFor(m_boundsRegion) == area)
        m_bounds = QRectF(topLeftOf(m_boundsRegion), QSizeF(m_boundsRegion->size()));
}

QPointF ToolPanelBuilder::clampPosition(QPointF position) const
{
    if (!m_bounds)
        return position;
    // A region narrower or lower than the panel pins it to the region's left or top edge.
    const QRectF &bounds = *m_bounds;
    const qreal x = std::clamp(position.x(),
                               bounds.left(),
                               std::max(bounds.left(), bounds.right() - m_size.width()));
    const qreal y = std::clamp(position.y(),
                               bounds.top(),
                               std::max(bounds.top(), bounds.bottom() - m_size.height()));
    return QPointF(x, y);
}

void ToolPanelBuilder::dragBy(QPointF delta)
{
    m_position = clampPosition(m_position + delta);
    placePanel();
}

void ToolPanelBuilder::remeasure()
{
    measure();
    m_position = clampPosition(m_position);
    placePanel();
}

void ToolPanelBuilder::placePanel()
{
    if (m_panel)
        m_panel->move(m_position.toPoint());
}

void ToolPanelBuilder::hideEvent(QHideEvent *event)
{
    // An anchor taken out of the page takes its panel with it; a minimised window does not.
    if (!event->spontaneous())
        hidePanel();
    QWidget::hideEvent(event);
}
