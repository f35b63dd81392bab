#pragma once

#include "widgets/app_pulldown_button.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class AppListTile;
class QHBoxLayout;
class QWidget;

// One entry of a library list as its row shows it.
struct LibraryListEntry final
{
    QString id;
    QString name;
    std::optional<QString> subtitle{};
};

// What a list puts in each row besides the entry's name.
struct LibraryRowBuilders final
{
    // The widget before the name, if any.
    std::function<QWidget *(const LibraryListEntry &entry)> leading;
    // Widgets between the name and the action menu.
    std::function<QList<QWidget *>(const LibraryListEntry &entry)> widgets;
    // Without actions a row has no menu.
    std::function<QList<AppPulldownButtonItem>(const LibraryListEntry &entry)> actions;
};

// The row of one entry: a tappable tile with the name and optional subtitle, the list's widgets
// and the action menu.
// A row shows one entry after another as the list refills it.
class LibraryRow final
{
public:
    explicit LibraryRow(QWidget *parent);

    AppListTile *tile() const { return m_tile; }
    // Null for a list without actions.
    AppPulldownButton *actions() const { return m_actions; }

    void fill(const LibraryListEntry &entry, const LibraryRowBuilders &builders, bool selected);

private:
    AppListTile *m_tile;
    QHBoxLayout *m_trailingLayout;
    QPointer<QWidget> m_widgets;
    AppPulldownButton *m_actions = nullptr;
};
