#pragma once

#include "pages/library/library_row.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class AppListTile;
class ReorderableList;

// The rows of a library list that the user puts in order by dragging: one row per entry, all of
// them built, in a ReorderableList. A row dropped at another place is reported through
// `rowMoved`; the list's owner moves the entry and sets the entries in their new order.
class LibraryReorderableRows final : public QWidget
{
    Q_OBJECT

public:
    explicit LibraryReorderableRows(QWidget *parent = nullptr);

    void setRowBuilders(LibraryRowBuilders builders);
    // Every row shows its entry afresh; a row stays with its entry's id.
    void setEntries(const QList<LibraryListEntry> &entries);
    const QList<LibraryListEntry> &entries() const { return m_entries; }
    void setSelectedId(const std::optional<QString> &id);

    ReorderableList *list() const { return m_list; }
    // The rows, top first.
    QList<AppListTile *> rows() const;
    // The row of the entry with this id, or null.
    AppListTile *row(const QString &id) const;
    AppPulldownButton *actionMenu(const QString &id) const;

signals:
    void rowTapped(const QString &id);
    void rowMoved(int oldIndex, int newIndex);

private:
    ReorderableList *m_list;
    LibraryRowBuilders m_builders;
    QList<LibraryListEntry> m_entries;
    std::optional<QString> m_selectedId;
    QHash<QString, LibraryRow> m_rows;
};
