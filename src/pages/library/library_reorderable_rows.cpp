/*
 * Keeps a built row for every entry in a ReorderableList, keyed by entry id in m_rows, and
 * forwards the list's drag moves as rowMoved. setEntries stores the entries, drops rows whose id
 * is gone, gives the list a factory that builds and registers a row for each key it needs, and
 * then refills every known row. Builders and selection are stored, so each refill uses the latest
 * ones.
 */
#include "pages/library/library_reorderable_rows.h"

#include "widgets/app_list_tile.h"
#include "widgets/reorderable_list.h"

#include <QStringList>
#include <QVBoxLayout>

LibraryReorderableRows::LibraryReorderableRows(QWidget *parent)
    : QWidget(parent)
    , m_list(new ReorderableList)
{
    m_list->setSpacing(0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    connect(m_list, &ReorderableList::moved, this, &LibraryReorderableRows::rowMoved);
}

void LibraryReorderableRows::setRowBuilders(LibraryRowBuilders builders)
{
    m_builders = std::move(builders);
}

void LibraryReorderableRows::setEntries(const QList<LibraryListEntry> &entries)
{
    m_entries = entries;
    QStringList keys;
    keys.reserve(entries.size());
    for (const LibraryListEntry &entry : entries)
        keys.append(entry.id);
    // The list deletes the rows of ids no longer given.
    m_rows.removeIf([&keys](const QHash<QString, LibraryRow>::iterator &row) {
        // keys.contains is a linear scan, so this pass grows with rows times entries.
        return !keys.contains(row.key());
    });
    // Each row the factory builds registers itself in m_rows under its key, and its tap emits the
    // key captured here; the tile is created without a parent and returned to the list.
    m_list->setItems(keys, [this](const QString &key) -> ReorderableList::Row {
        const LibraryRow row(nullptr);
        connect(row.tile(), &AppListTile::tapped, this, [this, key] { emit rowTapped(key); });
        m_rows.insert(key, row);
        return row.tile();
    });
    // Filling after setItems means rows built just now are filled too; an id without a row in
    // m_rows is skipped.
    for (const LibraryListEntry &entry : std::as_const(m_entries)) {
        const auto row = m_rows.find(entry.id);
        if (row != m_rows.end())
            row->fill(entry, m_builders, m_selectedId == entry.id);
    }
}

void LibraryReorderableRows::setSelectedId(const std::optional<QString> &id)
{
    m_selectedId = id;
    // Covers every row in m_rows, each compared by its key.
    for (auto row = m_rows.begin(); row != m_rows.end(); ++row)
        row->tile()->setSelected(m_selectedId == row.key());
}

QList<AppListTile *> LibraryReorderableRows::rows() const
{
    QList<AppListTile *> tiles;
    // Order comes from the list's keys, so after a drag the result follows the list; keys without
    // a row are skipped.
    for (const QString &key : m_list->keys()) {
        if (AppListTile *tile = row(key))
            tiles.append(tile);
    }
    return tiles;
}

AppListTile *LibraryReorderableRows::row(const QString &id) const
{
    const auto found = m_rows.constFind(id);
    return found == m_rows.cend() ? nullptr : found->tile();
}

AppPulldownButton *LibraryReorderableRows::actionMenu(const QString &id) const
{
    const auto found = m_rows.constFind(id);
    return found == m_rows.cend() ? nullptr : found->actions();
}
