#include "widgets/pick_list.h"

#include "widgets/app_checkbox.h"
#include "widgets/app_list_tile.h"
#include "widgets/app_list_tile_text.h"
#include "widgets/elided_label.h"
#include "widgets/transparent_scroll_area.h"

#include <QScrollArea>
#include <QVBoxLayout>

PickList::PickList(Mode mode, QWidget *parent)
    : QWidget(parent)
    , m_mode(mode)
{
    const ScrollingColumn list = transparentScrollingColumn();
    m_column = list.rows;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list.area);
}

void PickList::setEntries(const QList<Entry> &entries)
{
    qDeleteAll(m_tiles);
    m_tiles.clear();
    qDeleteAll(m_checkboxes);
    m_checkboxes.clear();
    for (qsizetype index = 0; index < entries.size(); ++index) {
        const Entry &entry = entries.at(index);
        QWidget *row = m_mode == Mode::chooseOne ? tile(entry, index) : checkbox(entry);
        // Before the stretch that keeps the rows at the top.
        m_column->insertWidget(m_column->count() - 1, row);
    }
}

QWidget *PickList::tile(const Entry &entry, qsizetype index)
{
    auto *tile = new AppListTile(entry.name);
    if (entry.leading)
        tile->setLeading(entry.leading);
    tile->setTappable(m_tappable);
    tile->setSelected(m_chosenIndex == index);
    connect(tile, &AppListTile::tapped, this, [this, index] { emit tapped(index); });
    m_tiles.append(tile);
    return tile;
}

QWidget *PickList::checkbox(const Entry &entry)
{
    auto *checkbox = new AppCheckbox(entry.ticked, CheckboxSize::regular, checkboxLabel(entry));
    if (m_mode == Mode::tickAny)
        checkbox->setContentsMargins(checkboxMargin);
    connect(checkbox, &AppCheckbox::valueChanged, this, &PickList::tickedChanged);
    m_checkboxes.append(checkbox);
    return checkbox;
}

QWidget *PickList::checkboxLabel(const Entry &entry) const
{
    if (m_mode == Mode::tickAny)
        return new ElidedLabel(entry.name);
    auto *label = new AppListTileText(entry.name);
    // As high as its text, so that the row centres it beside the box.
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return label;
}

bool PickList::isTicked(qsizetype index) const
{
    return m_checkboxes.at(index)->value();
}

void PickList::setChosenIndex(std::optional<qsizetype> index)
{
    m_chosenIndex = index;
    for (qsizetype row = 0; row < m_tiles.size(); ++row)
        m_tiles.at(row)->setSelected(row == index);
}

void PickList::setTappable(bool tappable)
{
    m_tappable = tappable;
    for (AppListTile *tile : std::as_const(m_tiles))
        tile->setTappable(tappable);
}
