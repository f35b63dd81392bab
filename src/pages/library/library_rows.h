#pragma once

#include "widgets/app_pulldown_button.h"

#include <QList>
#include <QScrollArea>
#include <QString>

#include <functional>
#include <optional>

class AppListTile;

// One entry of a library list as its row shows it.
struct LibraryListEntry final
{
    QString id;
    QString name;
    std::optional<QString> subtitle{};
};

// The scrolling rows of a library list, one per entry: the name and optional subtitle, the
// entry's own widgets and its action menu (none when no actions are given). Only the rows in
// view exist; they are refilled as the list scrolls, so a library of thousands opens as quickly
// as a short one. Every row has the first row's height, so a list with subtitles gives every
// entry one.
class LibraryRows final : public QScrollArea
{
    Q_OBJECT

public:
    // Widgets a row shows before its action menu. Without actions a row has no menu.
    using RowWidgets = std::function<QList<QWidget *>(const LibraryListEntry &entry)>;
    using RowActions = std::function<QList<AppPulldownButtonItem>(const LibraryListEntry &entry)>;

    explicit LibraryRows(QWidget *parent = nullptr);

    void setRowBuilders(RowWidgets widgets, RowActions actions);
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
        AppListTile *tile = nullptr;
        QWidget *widgets = nullptr;
        AppPulldownButton *actions = nullptr;
        // The entry shown, or -1.
        int index = -1;
    };

    Row createRow(int slot);
    void fillRow(Row &row, int index);
    void placeRows();
    const Row *rowOf(const QString &id) const;

    RowWidgets m_rowWidgets;
    RowActions m_rowActions;
    QList<LibraryListEntry> m_entries;
    std::optional<QString> m_selectedId;
    QList<Row> m_rows;
    QWidget *m_canvas;
    int m_rowHeight = 0;
};
