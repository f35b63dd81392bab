#include "widgets/tool_panel_builder.h"

#include "core/logging/logger.h"
#include "widgets/app_icon.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_label.h"
#include "widgets/material_icons.h"

#include <QEvent>
#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

namespace {

constexpr int shadowAlpha = 127;
constexpr qreal shadowBlur = 10;
constexpr qreal shadowSpread = 2;

// The toolkit's conversion of a shadow's blur radius into a gaussian deviation.
constexpr qreal shadowSigma = shadowBlur * 0.57735 + 0.5;
constexpr qreal shadowReach = shadowSpread + 3 * shadowSigma;

// The share of a pixel centred at `x` that a gaussian-blurred span [from, to] covers.
qreal blurredCoverage(qreal x, qreal from, qreal to)
{
    const qreal scale = shadowSigma * std::sqrt(2.0);
    return 0.5 * (std::erf((x - from) / scale) - std::erf((x - to) / scale));
}

// One black shadow around the panel, spread and blurred. A blurred rectangle is the product of
// its blurred edges across and down, so the image costs one pass; it is cached per panel size.
class PanelShadow final : public QGraphicsEffect
{
public:
    using QGraphicsEffect::QGraphicsEffect;

    QRectF boundingRectFor(const QRectF &rect) const override
    {
        return rect.adjusted(-shadowReach, -shadowReach, shadowReach, shadowReach);
    }

protected:
    void draw(QPainter *painter) override
    {
        const QRectF box = sourceBoundingRect(Qt::LogicalCoordinates);
        if (m_image.isNull() || m_imageFor != box.size())
            render(box.size());
        painter->drawImage(box.topLeft() - QPointF(shadowReach, shadowReach), m_image);
        drawSource(painter);
    }

private:
    void render(const QSizeF &size)
    {
        m_imageFor = size;
        const int width = int(std::ceil(size.width() + 2 * shadowReach));
        const int height = int(std::ceil(size.height() + 2 * shadowReach));
        const qreal left = shadowReach - shadowSpread;
        const qreal top = shadowReach - shadowSpread;
        const qreal right = shadowReach + size.width() + shadowSpread;
        const qreal bottom = shadowReach + size.height() + shadowSpread;
        std::vector<qreal> across(static_cast<size_t>(width));
        for (int x = 0; x < width; ++x)
            across[size_t(x)] = blurredCoverage(x + 0.5, left, right);
        m_image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < height; ++y) {
            const qreal down = blurredCoverage(y + 0.5, top, bottom);
            auto *line = reinterpret_cast<QRgb *>(m_image.scanLine(y));
            for (int x = 0; x < width; ++x)
                line[x] = qRgba(0, 0, 0, int(std::lround(shadowAlpha * across[size_t(x)] * down)));
        }
    }

    QImage m_image;
    QSizeF m_imageFor;
};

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

class FloatingPanel final : public QWidget
{
public:
    FloatingPanel(ToolPanelBuilder *owner, QWidget *parent)
        : QWidget(parent)
        , m_owner(owner)
    {
        setGraphicsEffect(new PanelShadow(this));
    }

    ToolPanelBuilder *owner() const { return m_owner; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()),
                             ToolPanelBuilder::cornerRadius,
                             ToolPanelBuilder::cornerRadius);
        painter.fillPath(shape, QColor::fromRgba(ToolPanelBuilder::panelColor));
    }

private:
    QPointer<ToolPanelBuilder> m_owner;
};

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
    if (m_observedWindow)
        m_observedWindow->removeEventFilter(this);
    // Later, not now: this may run inside an event of the panel's own content.
    if (m_panel) {
        m_panel->hide();
        m_panel->deleteLater();
    }
}

ToolPanelBuilder *ToolPanelBuilder::enclosing(const QWidget *widget)
{
    for (const QWidget *current = widget; current; current = current->parentWidget()) {
        if (auto *builder = qobject_cast<ToolPanelBuilder *>(const_cast<QWidget *>(current)))
            return builder;
        if (const auto *panel = dynamic_cast<const FloatingPanel *>(current))
            return panel->owner();
    }
    return nullptr;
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
    observeWindow();
    // Measured now rather than kept from an earlier layout, so that the panel opens at the
    // anchor even after the page has scrolled or been laid out anew.
    measure();
    m_position = clampPosition(m_anchorPosition);
    if (!m_panel) {
        auto *panel = new FloatingPanel(this, window());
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
    }
    placePanel();
    m_panel->show();
    m_panel->raise();
}

void ToolPanelBuilder::hidePanel()
{
    if (!m_panel)
        return;
    QWidget *panel = m_panel;
    m_panel = nullptr;
    m_content = nullptr;
    m_contentArea = nullptr;
    panel->hide();
    // Later, not now: the close button that asked for this is inside the panel.
    panel->deleteLater();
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
    QWidget *overlay = window();
    const QWidget *anchor = m_anchor ? m_anchor.data() : this;
    m_anchorPosition = QPointF(anchor->mapTo(overlay, QPoint(0, 0)));
    m_bounds.reset();
    if (m_boundsRegion && m_boundsRegion->window() == overlay)
        m_bounds = QRectF(QPointF(m_boundsRegion->mapTo(overlay, QPoint(0, 0))),
                          QSizeF(m_boundsRegion->size()));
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

void ToolPanelBuilder::observeWindow()
{
    QWidget *current = window();
    if (current == m_observedWindow)
        return;
    if (m_observedWindow)
        m_observedWindow->removeEventFilter(this);
    m_observedWindow = current;
    current->installEventFilter(this);
}

bool ToolPanelBuilder::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_observedWindow && event->type() == QEvent::Resize) {
        const QSize size = m_observedWindow->size();
        if (size != m_windowSize) {
            m_windowSize = size;
            m_remeasure.start();
        }
    }
    return false;
}

void ToolPanelBuilder::showEvent(QShowEvent *event)
{
    observeWindow();
    QWidget::showEvent(event);
}

void ToolPanelBuilder::hideEvent(QHideEvent *event)
{
    // An anchor taken out of the page takes its panel with it; a minimised window does not.
    if (!event->spontaneous())
        hidePanel();
    QWidget::hideEvent(event);
}
