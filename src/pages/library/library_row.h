#pragma once

#include "widgets/app_pulldown_button.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class AppListTile;
class QWidget;

// One entry of a library list as its row shows it.
struct LibraryListEntry final
{
    QString id;
    QString name;
};

// What a list puts in each row besides the entry's name.
struct LibraryRowBuilders final
{
    // The widget before the name, if any.
    std::function<QWidget *(const LibraryListEntry &entry)> leading;
    // Widgets between the name and the action menu.
    std::function<QList<QWidget *>(const LibraryListEntry &entry)> widgets;
    std::function<QList<AppPulldownButtonItem>(const LibraryListEntry &entry)> actions;
};

// The row of one entry: a tappable tile with the name, the list's widgets and the action menu.
// A row shows one entry after another as the list refills it.
class LibraryRow final
{
public:
    explicit LibraryRow(QWidget *parent);

    AppListTile *tile() const { return m_tile; }
    AppPulldownButton *actions() const { return m_actions; }

    void fill(const LibraryListEntry &entry, const LibraryRowBuilders &builders, bool selected);

private:
    AppListTile *m_tile;
    QPointer<QWidget> m_widgets;
    AppPulldownButton *m_actions;
};
