/*
 * Wraps one child and, while the pointer is over it, shows a bubble with the text in a floating
 * WindowOverlay placed relative to the child's centre. m_bubble is a QPointer that reads null once
 * the bubble is deleted. That is how showBubble() avoids a second bubble and setText() knows to
 * rebuild. Leaving, hiding and destruction all delete the bubble.
 */
#include "widgets/app_tooltip.h"

#include "theme/app_material.h"
#include "widgets/box_decoration.h"
#include "widgets/window_overlay.h"

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

namespace {

constexpr int bubbleMinimumHeight = 24;
constexpr QRgb bubbleColor = 0xE6FFFFFF;
constexpr qreal bubbleRadius = 4;

// The text of the bubble; its layer paints the bubble's box.
class TooltipBubble final : public QWidget
{
public:
    explicit TooltipBubble(const QString &text)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *label = new QLabel(text, this);
        label->setTextFormat(Qt::PlainText);
        QFont font = AppMaterial::themeData().textTheme.bodyMedium;
        font.setPixelSize(12);
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(8, 4, 8, 4);
        layout->addWidget(label, 0, Qt::AlignCenter);
        setMinimumHeight(bubbleMinimumHeight);
    }
};

} // namespace

AppTooltip::AppTooltip(QWidget *child, const QString &text, QWidget *parent)
    : SingleChildProvider(child, parent)
    , m_text(text)
{}

AppTooltip::~AppTooltip()
{
    hideBubble();
}

void AppTooltip::setText(const QString &text)
{
    m_text = text;
    if (m_bubble) {
        hideBubble();
        showBubble();
    }
}

void AppTooltip::showBubble()
{
    // Nothing is shown for a top-level wrapper or for empty text.
    if (m_bubble || isWindow() || m_text.isEmpty())
        return;
    auto *bubble = new TooltipBubble(m_text);
    // Sized before placing, since the position depends on the bubble's height and width.
    bubble->adjustSize();
    auto *layer = new WindowOverlay(this, bubble, WindowOverlay::Kind::floating);
    layer->setDecoration({.color = QColor::fromRgba(bubbleColor), .borderRadius = bubbleRadius});
    const QSize size = bubble->size();
    const QSize area = layer->size();
    const QPoint target = layer->mapFromGlobal(mapToGlobal(rect().center()));

    const bool fitsBelow = target.y() + verticalOffset + size.height() <= area.height();
    const bool fitsAbove = target.y() - verticalOffset - size.height() >= 0;
    // The bubble goes below only when it fits below and not above; when both or neither fit, it
    // goes above. Example: centre at y 10, offset 24, height 24. Above needs -38 to be at least 0
    // and fails, below fits, so y is 34.
    const bool below = fitsAbove == fitsBelow ? false : fitsBelow;
    const int y = below ? std::min(target.y() + verticalOffset, area.height())
                        : std::max(target.y() - verticalOffset - size.height(), 0);
    // A bubble wider than the window is centred and overhangs both edges; otherwise it sits
    // centred on the child, clamped inside. Example: window 300 wide, bubble 100, centre x 20
    // gives 0.
    const int x = area.width() < size.width()
                      ? (area.width() - size.width()) / 2
                      : std::clamp(target.x() - size.width() / 2, 0, area.width() - size.width());
    bubble->move(x, y);
    m_bubble = bubble;
}

void AppTooltip::hideBubble()
{
    // Its layer goes with it.
    delete m_bubble.data();
}

void AppTooltip::enterEvent(QEnterEvent *event)
{
    showBubble();
    QWidget::enterEvent(event);
}

void AppTooltip::leaveEvent(QEvent *event)
{
    hideBubble();
    QWidget::leaveEvent(event);
}

void AppTooltip::hideEvent(QHideEvent *event)
{
    hideBubble();
    QWidget::hideEvent(event);
}
