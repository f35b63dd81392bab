#pragma once

#include "pages/library/library_row.h"

#include <QList>
#include <QScrollArea>
#include <QString>

#include <functional>
#include <optional>

class AppListTile;

// The scrolling rows of a library list, one per entry: the name, the entry's own widgets and
// its action menu. Only the rows in view exist; they are refilled as the list scrolls, so a
// library of thousands opens as quickly as a short one. Every row has the first row's height.
class LibraryRows final : public QScrollArea
{
    Q_OBJECT

public:
    explicit LibraryRows(QWidget *parent = nullptr);

    void setRowBuilders(LibraryRowBuilders builders);
    void setEntries(const QList<LibraryListEntry> &entries);
    const QList<LibraryListEntry> &entries() const { return m_entries; }
    void setSelectedId(const std::optional<QString> &id);

    // The rows in view, top first.
    QList<AppListTile *> rows() const;
    // The row of the entry with this id while it is in view, or null.
    AppListTile *row(const QString &id) const;
    AppPulldownButton *actionMenu(const QString &id) const;

signals:
    void rowTapped(const QString &id);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Row
    {
        LibraryRow view;
        // The entry shown, or -1.
        int index = -1;
    };

    Row createRow(int slot);
    void fillRow(Row &row, int index);
    void placeRows();
    const Row *rowOf(const QString &id) const;

    LibraryRowBuilders m_builders;
    QList<LibraryListEntry> m_entries;
    std::optional<QString> m_selectedId;
    QList<Row> m_rows;
    QWidget *m_canvas;
    int m_rowHeight = 0;
};
