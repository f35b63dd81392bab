/*
 * Wraps one AppListTile whose trailing slot holds a horizontal layout, with the builder widgets
 * first and the action menu last. fill can run again on the same row for a different entry: each
 * time it replaces the builder widgets, while the action menu is created once and only its items
 * change.
 */
#include "pages/library/library_row.h"

#include "widgets/app_list_tile.h"

#include <QHBoxLayout>

LibraryRow::LibraryRow(QWidget *parent)
    : m_tile(new AppListTile(QString(), std::nullopt, parent))
{
    m_tile->setTappable(true);
    auto *trailing = new QWidget;
    m_trailingLayout = new QHBoxLayout(trailing);
    m_trailingLayout->setContentsMargins(0, 0, 0, 0);
    m_trailingLayout->setSpacing(0);
    m_tile->setTrailing(trailing);
}

void LibraryRow::fill(const LibraryListEntry &entry,
                      const LibraryRowBuilders &builders,
                      bool selected)
{
    m_tile->setTitle(entry.name);
    m_tile->setSubtitle(entry.subtitle);
    m_tile->setSelected(selected);
    // Without a leading builder the tile keeps whatever leading widget it had.
    if (builders.leading)
        m_tile->setLeading(builders.leading(entry));
    // Removes the previous entry's widgets; with none, the QPointer is null and the delete does
    // nothing.
    delete m_widgets.data();
    const QList<QWidget *> widgets
        = builders.widgets ? builders.widgets(entry) : QList<QWidget *>();
    if (!widgets.isEmpty()) {
        m_widgets = new QWidget;
        auto *widgetLayout = new QHBoxLayout(m_widgets);
        widgetLayout->setContentsMargins(0, 0, 0, 0);
        widgetLayout->setSpacing(0);
        for (QWidget *widget : widgets)
            widgetLayout->addWidget(widget);
        // Inserted at index 0 so the widgets stay before the action menu, which is added at the
        // end.
        m_trailingLayout->insertWidget(0, m_widgets);
    }
    if (!builders.actions)
        return;
    // The menu is created on the first fill that has actions and is reused afterwards.
    if (!m_actions) {
        m_actions = new AppPulldownButton(QList<AppPulldownButtonItem>());
        m_trailingLayout->addWidget(m_actions);
    }
    m_actions->setItems(builders.actions(entry));
}
