/*
 * Lays out a list row as one horizontal box: an optional leading side box, the text block with
 * stretch 1, and an optional trailing side box. Each side box holds the given widget plus a gap
 * spacer on the side facing the text. The tile paints only a selected background, and a press
 * followed by a release decides whether a tap is reported.
 */
#include "widgets/app_list_tile.h"

#include "theme/app_spacer.h"
#include "theme/app_theme.h"
#include "widgets/app_list_tile_text.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

AppListTile::AppListTile(const QString &title, std::optional<QString> subtitle, QWidget *parent)
    : QWidget(parent)
    , m_text(new AppListTileText(title, std::move(subtitle), this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(0);
    layout->addWidget(m_text, 1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void AppListTile::setTitle(const QString &title)
{
    m_text->setTitle(title);
}

void AppListTile::setSubtitle(std::optional<QString> subtitle)
{
    m_text->setSubtitle(std::move(subtitle));
}

void AppListTile::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void AppListTile::setTappable(bool tappable)
{
    m_tappable = tappable;
    updateCursor();
}

void AppListTile::setMouseCursor(std::optional<Qt::CursorShape> cursor)
{
    m_mouseCursor = cursor;
    updateCursor();
}

void AppListTile::updateCursor()
{
    // An explicit cursor wins over the tappable hand; with neither, the cursor of the surroundings
    // shows.
    if (m_mouseCursor)
        setCursor(*m_mouseCursor);
    else if (m_tappable)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void AppListTile::setLeading(QWidget *leading)
{
    // Deleting the side box also deletes the widget it holds, which the layout reparented into it,
    // and both pointers then turn null, so a null argument only removes the old one.
    delete m_leadingSide.data();
    m_leading = leading;
    if (!leading)
        return;
    m_leadingSide = sideBox(leading, true);
    // Index 0 puts the leading box before the text block, whatever was added to the row since.
    static_cast<QHBoxLayout *>(layout())->insertWidget(0, m_leadingSide);
}

void AppListTile::setTrailing(QWidget *trailing)
{
    delete m_trailingSide.data();
    m_trailing = trailing;
    if (!trailing)
        return;
    m_trailingSide = sideBox(trailing, false);
    layout()->addWidget(m_trailingSide);
}

// A side widget comes and goes together with its gap next to the text.
QWidget *AppListTile::sideBox(QWidget *widget, bool leading)
{
    auto *side = new QWidget(this);
    auto *row = new QHBoxLayout(side);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (leading) {
        row->addWidget(widget);
        row->addWidget(new AppSpacer(gap, std::nullopt, side));
    } else {
        row->addWidget(new AppSpacer(gap, std::nullopt, side));
        row->addWidget(widget);
    }
    return side;
}

void AppListTile::paintEvent(QPaintEvent *)
{
    if (!m_selected)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::backgroundColorD1());
}

void AppListTile::mousePressEvent(QMouseEvent *event)
{
    // Only a tappable tile's left press starts a tap; anything else goes to the base class so that
    // it can reach the parent.
    if (!m_tappable || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    event->accept();
}

void AppListTile::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    event->accept();
    // Releasing outside the tile drops the tap without a signal.
    if (rect().contains(event->position().toPoint()))
        emit tapped();
}
