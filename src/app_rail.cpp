/*
 * Lays out a fixed-width column holding a painted rail of destination buttons, next to a page area
 * that holds the selected item's page. A page comes from its item's builder each time it is shown,
 * and the page it replaces is removed and deleted later. A click does not switch pages directly:
 * selectDestination first asks AppNavigation::requestNavigation, and only when that allows it does
 * showPage swap the page, set each button's checked state and emit selectedIndexChanged. The first
 * item's page is built by the constructor.
 */
#include "app_rail.h"

#include "app_services/app_navigation.h"
#include "core/detached_task.h"
#include "core/logging/logger.h"
#include "core/provider_lookup.h"
#include "theme/app_fonts.h"
#include "theme/app_theme.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// One destination: the icon in its selection indicator, the label below.
class RailDestination final : public QAbstractButton
{
public:
    // Worked through paintEvent: the indicator runs from y 4 to 36, and the label box from y 40 to
    // the bottom at 64, so it is 24 pixels tall.
    static constexpr int height = 64;
    static constexpr QSize indicatorSize{56, 32};
    static constexpr int indicatorTop = 4;
    static constexpr int iconSize = 24;
    static constexpr int labelSize = 12;
    static constexpr int minimumLabelSize = 10;

    RailDestination(char32_t icon, const QString &label, QWidget *parent = nullptr)
        : QAbstractButton(parent)
        , m_icon(icon)
    {
        setText(label);
        setCheckable(true);
        // Auto-exclusivity is off because the rail alone sets which button is checked.
        setAutoExclusive(false);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setFixedHeight(height);
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF indicator(QPointF((width() - indicatorSize.width()) / 2.0, indicatorTop),
                               QSizeF(indicatorSize));
        QColor fill(Qt::white);
        // Checked gives 0.3 opacity and hover 0.08; otherwise the alpha is zero and no indicator
        // is drawn.
        fill.setAlphaF(isChecked() ? 0.3f : (underMouse() ? 0.08f : 0.0f));
        if (fill.alpha() > 0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawRoundedRect(indicator, 4, 4);
        }

        QFont iconFont{QString(iconFontFamily)};
        iconFont.setPixelSize(iconSize);
        painter.setFont(iconFont);
        painter.setPen(Qt::white);
        // The icon is a single code point drawn in the icon font, centred in the indicator.
        painter.drawText(indicator, Qt::AlignCenter, QString::fromUcs4(&m_icon, 1));

        // A long label ("Bibliothèque") gets a slightly smaller font rather than an ellipsis.
        QFont labelFont = AppTheme::textStyle();
        int pixelSize = labelSize;
        labelFont.setPixelSize(pixelSize);
        // The font shrinks one pixel at a time from 12 to at most 10, for as long as the text is
        // wider than the button less 2 pixels; a label still too wide at 10 is elided.
        while (pixelSize > minimumLabelSize
               && QFontMetrics(labelFont).horizontalAdvance(text()) > width() - 2) {
            labelFont.setPixelSize(--pixelSize);
        }
        painter.setFont(labelFont);
        // Below the indicator with a 4-pixel gap: top 36 + 4 = 40, height 64 − 40 = 24.
        const QRectF label(0, indicator.bottom() + 4, width(), height - indicator.bottom() - 4);
        painter.drawText(label,
                         Qt::AlignHCenter | Qt::AlignTop,
                         QFontMetrics(labelFont).elidedText(text(), Qt::ElideRight, width()));
    }

private:
    char32_t m_icon;
};

// The rail's column background.
class RailBackground final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The colour constant holds an alpha channel, hence fromRgba.
        QPainter(this).fillRect(rect(), QColor::fromRgba(AppRail::railBackground));
    }
};

} // namespace

AppRail::AppRail(QList<AppRailItem> items, double width, QWidget *overlay, QWidget *parent)
    : QWidget(parent)
    , m_items(std::move(items))
    , m_overlay(overlay)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto *column = new QWidget(this);
    // The column's width comes from the caller and is rounded; the rail inside it has its own
    // fixed width and sits at the left, after the padding.
    column->setFixedWidth(qRound(width));
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(railLeftPadding, railTopPadding, 0, 0);
    auto *rail = new RailBackground(column);
    rail->setFixedWidth(railWidth);
    columnLayout->addWidget(rail, 1, Qt::AlignLeft);
    auto *destinations = new QVBoxLayout(rail);
    destinations->setContentsMargins(0, 8, 0, 8);
    destinations->setSpacing(4);
    for (int index = 0; index < m_items.size(); ++index) {
        auto *button = new RailDestination(m_items[index].icon, m_items[index].label, rail);
        // The index is captured by value, so each button always selects its own item.
        connect(button, &QAbstractButton::clicked, this, [this, button, index] {
            // The click toggles the button; the selection alone decides its state.
            button->setChecked(index == m_selectedIndex);
            runDetached(selectDestination(index),
                        Logger::get(QStringLiteral("kelvora.navigation")),
                        QStringLiteral("The page could not be switched"));
        });
        destinations->addWidget(button);
        m_buttons.append(button);
    }
    destinations->addStretch(1);
    row->addWidget(column);

    m_pageArea = new QWidget(this);
    auto *pageLayout = new QVBoxLayout(m_pageArea);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_pageArea, 1);

    // The overlay is made a child of the rail but is placed in no layout, so its geometry is left
    // to its own code.
    if (m_overlay)
        m_overlay->setParent(this);
    // With no items no page is built.
    if (!m_items.isEmpty())
        showPage(0);
}

AppRail *AppRail::of(const QWidget *widget)
{
    return requireProvider<AppRail>(widget);
}

QAbstractButton *AppRail::destinationButton(int index) const
{
    // value() returns null for an index outside the list, instead of failing.
    return m_buttons.value(index);
}

void AppRail::setItemLabel(int index, const QString &label)
{
    // An index outside the items is ignored.
    if (index < 0 || index >= m_items.size())
        return;
    m_items[index].label = label;
    m_buttons[index]->setText(label);
}

QCoro::Task<> AppRail::selectDestination(int index)
{
    // Selecting the current item, or an index out of range, does nothing and never asks
    // navigation.
    if (index == m_selectedIndex || index < 0 || index >= m_items.size())
        co_return;
    // The rail may be destroyed while navigation waits for an answer; the guard keeps showPage
    // from running on a deleted rail.
    QPointer<AppRail> self(this);
    const bool proceed = co_await AppNavigation::of(this)->requestNavigation();
    if (proceed && self)
        self->showPage(index);
}

QCoro::Task<> AppRail::selectDestinationById(const QString &id)
{
    // The first item with a matching id is selected; an unknown id does nothing.
    for (int index = 0; index < m_items.size(); ++index) {
        if (m_items[index].id == id) {
            co_await selectDestination(index);
            co_return;
        }
    }
}

void AppRail::showPage(int index)
{
    if (m_page) {
        // Later, not now: the page may be the one whose handler asked for the switch.
        m_pageArea->layout()->removeWidget(m_page);
        m_page->hide();
        m_page->deleteLater();
    }
    // Called on each switch, so returning to a destination builds a new page rather than reusing
    // the old one.
    m_page = m_items[index].builder();
    m_pageArea->layout()->addWidget(m_page);
    m_selectedIndex = index;
    // Each button is set here, which also undoes any toggle a click made when navigation later
    // refused.
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setChecked(i == index);
    emit selectedIndexChanged(index);
}
