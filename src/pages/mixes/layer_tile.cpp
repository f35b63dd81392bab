/*
 * Builds an expandable tile from a header row and a note row, and adds or deletes a body widget
 * below them as the tile opens and closes. A release on the header calls setExpanded, which runs
 * the stored builder on expand and deletes the body on collapse. The QPointer m_body is the only
 * expansion state, so isExpanded follows from whether a body exists. The note row shows only while
 * the tile is collapsed and the note has text, and showNote works this out again after every note
 * or expansion change. The rename and remove buttons only forward their clicks as the tile's
 * signals.
 */
#include "pages/mixes/layer_tile.h"

#include "theme/app_material.h"
#include "theme/app_theme.h"
#include "widgets/app_icon.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_label.h"
#include "widgets/elided_label.h"
#include "widgets/material_icons.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// The header lets presses through, so that the list around the tile can lift it by any point;
// a press released without a drag lands here as a click.
class LayerTileHeader final : public QWidget
{
public:
    explicit LayerTileHeader(std::function<void()> onClicked)
        : m_onClicked(std::move(onClicked))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Only a left-button release that ends inside the header counts as a click. A release dragged
    // outside, or from another button, goes to the base handler, so the event is not taken here.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
            QWidget::mouseReleaseEvent(event);
            return;
        }
        // Accepted so that the widgets around the tile do not also handle this release.
        event->accept();
        m_onClicked();
    }

private:
    std::function<void()> m_onClicked;
};

} // namespace

// The header's click goes through setExpanded, so a click and a call from code take the same path.
// m_column is created with this as its parent, so it becomes the tile's layout.
LayerTile::LayerTile(const QString &name, BodyBuilder buildBody, QWidget *parent)
    : QWidget(parent)
    , m_buildBody(std::move(buildBody))
    , m_header(new LayerTileHeader([this] { setExpanded(!isExpanded()); }))
    , m_arrow(new AppIcon(MaterialIcons::expandMore))
    , m_name(new ElidedLabel(name))
    , m_renameButton(new AppIconButton(new AppIcon(MaterialIcons::edit)))
    , m_removeButton(new AppIconButton(new AppIcon(MaterialIcons::remove)))
    , m_note(new AppLabel(QString()))
    , m_column(new QVBoxLayout(this))
{
    const AppThemeData theme = AppMaterial::themeData();
    m_name->setFont(theme.textTheme.bodyLarge);
    m_note->setFont(theme.textTheme.bodySmall);
    QPalette notePalette = m_note->palette();
    notePalette.setColor(QPalette::WindowText, QColor::fromRgba(AppTheme::dangerColor));
    m_note->setPalette(notePalette);
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);
    // Hidden until setNote gives it text.
    m_note->hide();

    auto *trailing = new QWidget;
    // A fixed width keeps the name's room the same whether or not the remove button is hidden. The
    // stretch pushes the buttons to the right edge.
    trailing->setFixedWidth(trailingWidth);
    auto *buttons = new QHBoxLayout(trailing);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    buttons->addStretch(1);
    buttons->addWidget(m_renameButton);
    buttons->addWidget(m_removeButton);

    m_header->setFixedHeight(headerHeight);
    auto *row = new QHBoxLayout(m_header);
    row->setContentsMargins(horizontalPadding, 0, horizontalPadding, 0);
    row->setSpacing(gap);
    row->addWidget(m_arrow);
    // Stretch 1 gives the name all spare width in the row.
    row->addWidget(m_name, 1);
    row->addWidget(trailing);

    // The note lines up with the name.
    auto *noteRow = new QHBoxLayout;
    // The left margin is padding, arrow width and gap, which is the x where the name starts: 8 +
    // arrow width + 8. Half the gap, 4, sits below the note.
    noteRow->setContentsMargins(
        horizontalPadding + m_arrow->sizeHint().width() + gap, 0, horizontalPadding, gap / 2);
    noteRow->addWidget(m_note);

    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->addWidget(m_header);
    // A body, once built, is appended after this note row, so it sits below both rows.
    m_column->addLayout(noteRow);

    connect(m_renameButton, &AppIconButton::clicked, this, &LayerTile::renameRequested);
    connect(m_removeButton, &AppIconButton::clicked, this, &LayerTile::removeRequested);
}

QString LayerTile::name() const
{
    return m_name->text();
}

void LayerTile::setName(const QString &name)
{
    m_name->setText(name);
}

bool LayerTile::isRemovable() const
{
    // isHidden reads the widget's own hide flag, so the answer holds even while the tile itself is
    // not on screen. isVisible would report false there.
    return !m_removeButton->isHidden();
}

void LayerTile::setRemovable(bool removable)
{
    m_removeButton->setVisible(removable);
}

QString LayerTile::note() const
{
    return m_note->text();
}

void LayerTile::setNote(const QString &note)
{
    m_note->setText(note);
    showNote();
}

void LayerTile::showNote()
{
    // Example: a note set on an expanded tile stays hidden and appears when the tile collapses.
    m_note->setVisible(!m_note->text().isEmpty() && !isExpanded());
}

void LayerTile::setExpanded(bool expanded)
{
    // A repeated call does nothing, so expanding twice never builds a second body.
    if (expanded == isExpanded())
        return;
    if (expanded) {
        // A missing builder, or one that returns null, leaves m_body null, so the tile stays
        // collapsed.
        m_body = m_buildBody ? m_buildBody() : nullptr;
        if (m_body) {
            // Adding it to the column reparents the body to the tile.
            m_column->addWidget(m_body);
            m_body->show();
        }
    } else {
        // Deleted now, so that a report the body still owes reaches the owner while the tile
        // and the key it reports under are still current.
        delete m_body.data();
    }
    // This reads isExpanded rather than the argument, because a null body leaves the tile
    // collapsed. The QPointer clears itself on delete, so after a collapse this reads false.
    m_arrow->setIcon(isExpanded() ? MaterialIcons::expandLess : MaterialIcons::expandMore);
    showNote();
}
