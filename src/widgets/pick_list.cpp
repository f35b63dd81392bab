#include "widgets/pick_list.h"

#include "widgets/app_checkbox.h"
#include "widgets/app_list_tile.h"
#include "widgets/app_list_tile_text.h"
#include "widgets/elided_label.h"
#include "widgets/transparent_scroll_area.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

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
    QList<Row> previous = std::exchange(m_rows, {});
    for (const Entry &entry : entries)
        m_rows.append(takeRow(previous, entry));
    // Gone before the rest is placed, so that the kept rows close up in their order.
    for (const Row &gone : std::as_const(previous))
        delete gone.widget;
    placeRows();
    setChosenIndex(m_chosenIndex);
}

PickList::Row PickList::takeRow(QList<Row> &previous, const Entry &entry)
{
    const auto kept = std::find_if(previous.cbegin(), previous.cend(), [&entry](const Row &row) {
        return row.key == entry.key && row.name == entry.name;
    });
    if (kept == previous.cend()) {
        QWidget *widget
            = m_mode == Mode::chooseOne ? static_cast<QWidget *>(tile(entry)) : checkbox(entry);
        return {entry.key, entry.name, widget};
    }
    const Row row = *kept;
    previous.erase(kept);
    // The list takes the entry's leading widget however the row came.
    if (m_mode == Mode::chooseOne)
        static_cast<AppListTile *>(row.widget)->setLeading(entry.leading);
    return row;
}

AppListTile *PickList::tile(const Entry &entry)
{
    auto *tile = new AppListTile(entry.name);
    if (entry.leading)
        tile->setLeading(entry.leading);
    tile->setTappable(m_tappable);
    // Looked up on the tap, as rows arriving above move it down.
    connect(tile, &AppListTile::tapped, this, [this, tile] { emit tapped(m_tiles.indexOf(tile)); });
    return tile;
}

AppCheckbox *PickList::checkbox(const Entry &entry)
{
    auto *checkbox = new AppCheckbox(entry.ticked, CheckboxSize::regular, checkboxLabel(entry));
    if (m_mode == Mode::tickAny)
        checkbox->setContentsMargins(checkboxMargin);
    connect(checkbox, &AppCheckbox::valueChanged, this, &PickList::tickedChanged);
    return checkbox;
}

void PickList::placeRows()
{
    m_tiles.clear();
    m_checkboxes.clear();
    for (qsizetype index = 0; index < m_rows.size(); ++index) {
        QWidget *row = m_rows.at(index).widget;
        // Only a row out of its place moves; the stretch after the rows keeps them at the top.
        if (m_column->indexOf(row) != index) {
            m_column->removeWidget(row);
            m_column->insertWidget(static_cast<int>(index), row);
        }
        if (m_mode == Mode::chooseOne)
            m_tiles.append(static_cast<AppListTile *>(row));
        else
            m_checkboxes.append(static_cast<AppCheckbox *>(row));
    }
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
