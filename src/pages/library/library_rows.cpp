/*
 * Shows a long list in a scroll area by creating only enough rows to fill the viewport and moving
 * them over the entries as the user scrolls. The canvas is as tall as all entries at one fixed row
 * height, which is measured from the first row ever filled. Each pooled Row records the entry
 * index it shows, or -1 when idle. placeRows runs on scroll, on resize and after setEntries,
 * assigns indices to slots and positions the tiles.
 */
#include "pages/library/library_rows.h"

#include "widgets/app_list_tile.h"

#include <QScrollBar>

LibraryRows::LibraryRows(QWidget *parent)
    : QScrollArea(parent)
    , m_canvas(new QWidget)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    m_canvas->setAutoFillBackground(false);
    // Zero height until setEntries knows the entry count and the row height.
    m_canvas->setFixedHeight(0);
    setWidget(m_canvas);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &LibraryRows::placeRows);
}

void LibraryRows::setRowBuilders(LibraryRowBuilders builders)
{
    m_builders = std::move(builders);
}

void LibraryRows::setEntries(const QList<LibraryListEntry> &entries)
{
    m_entries = entries;
    // Marking every row idle makes placeRows refill each row from the new entries, even where the
    // index is unchanged.
    for (Row &row : m_rows)
        row.index = -1;
    // The height is measured once from the first entry's tile, and every row is assumed to be that
    // high; until then it stays 0 and placeRows does nothing.
    if (m_rowHeight == 0 && !m_entries.isEmpty()) {
        m_rows.append(createRow(0));
        fillRow(m_rows.first(), 0);
        m_rowHeight = m_rows.first().view.tile()->sizeHint().height();
    }
    m_canvas->setFixedHeight(int(m_entries.size()) * m_rowHeight);
    placeRows();
}

void LibraryRows::setSelectedId(const std::optional<QString> &id)
{
    m_selectedId = id;
    for (Row &row : m_rows) {
        if (row.index >= 0)
            row.view.tile()->setSelected(m_selectedId == m_entries[row.index].id);
    }
}

void LibraryRows::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    placeRows();
}

// Puts a row on every entry in view, reusing the rows that scrolled out.
void LibraryRows::placeRows()
{
    if (m_rowHeight == 0)
        return;
    // Example: row height 40, scroll 100, viewport 300 gives first 2 and inView 9 (two extra for
    // partly visible rows); with 5 entries, needed is min(9, 3) = 3, so slots 0 to 2 show entries
    // 2 to 4.
    const int first = verticalScrollBar()->value() / m_rowHeight;
    const int inView = viewport()->height() / m_rowHeight + 2;
    const int needed = std::min(inView, int(m_entries.size()) - first);
    // The pool only grows; slots beyond needed are hidden rather than deleted.
    while (m_rows.size() < needed)
        m_rows.append(createRow(int(m_rows.size())));
    const int width = m_canvas->width();
    for (int slot = 0; slot < m_rows.size(); ++slot) {
        Row &row = m_rows[slot];
        const int index = first + slot;
        if (slot >= needed) {
            row.index = -1;
            row.view.tile()->hide();
            continue;
        }
        // A slot that still shows the same index is not refilled.
        if (row.index != index)
            fillRow(row, index);
        row.view.tile()->setGeometry(0, index * m_rowHeight, width, m_rowHeight);
        row.view.tile()->show();
    }
}

LibraryRows::Row LibraryRows::createRow(int slot)
{
    Row row{LibraryRow(m_canvas)};
    // The index is read when the tap happens, because the slot may show another entry by then; an
    // idle slot emits nothing.
    connect(row.view.tile(), &AppListTile::tapped, this, [this, slot] {
        const int index = m_rows[slot].index;
        if (index >= 0)
            emit rowTapped(m_entries[index].id);
    });
    return row;
}

void LibraryRows::fillRow(Row &row, int index)
{
    const LibraryListEntry &entry = m_entries[index];
    row.index = index;
    row.view.fill(entry, m_builders, m_selectedId == entry.id);
}

QList<AppListTile *> LibraryRows::rows() const
{
    QList<const Row *> shown;
    for (const Row &row : m_rows) {
        if (row.index >= 0)
            shown.append(&row);
    }
    // Sorted by entry index so the tiles come top first.
    std::sort(
        shown.begin(), shown.end(), [](const Row *a, const Row *b) { return a->index < b->index; });
    QList<AppListTile *> tiles;
    for (const Row *row : shown)
        tiles.append(row->view.tile());
    return tiles;
}

const LibraryRows::Row *LibraryRows::rowOf(const QString &id) const
{
    // Finds only entries that currently have a row in view; others give null.
    for (const Row &row : m_rows) {
        if (row.index >= 0 && m_entries[row.index].id == id)
            return &row;
    }
    return nullptr;
}

AppListTile *LibraryRows::row(const QString &id) const
{
    const Row *found = rowOf(id);
    return found ? found->view.tile() : nullptr;
}

AppPulldownButton *LibraryRows::actionMenu(const QString &id) const
{
    const Row *found = rowOf(id);
    return found ? found->view.actions() : nullptr;
}
