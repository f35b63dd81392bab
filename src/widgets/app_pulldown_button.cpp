/*
 * Shows an icon button that, on every click, builds and pops up a fresh styled menu from the
 * stored items, closing any menu still open. Choosing an entry runs that item's handler.
 */
#include "widgets/app_pulldown_button.h"

#include "core/logging/logger.h"
#include "theme/app_material.h"
#include "widgets/app_icon.h"
#include "widgets/app_icon_button.h"
#include "widgets/material_icons.h"

#include <QHBoxLayout>
#include <QMenu>

#include <exception>

namespace {

// The menu is drawn in the theme's canvas colour with white text; the selected item gets a white
// overlay at alpha 20 of 255.
QString menuStyleSheet(const AppThemeData &theme)
{
    return QStringLiteral(
               "QMenu { background-color: %1; color: white; border: none; padding: 8px 0; }"
               "QMenu::item { padding: 8px 12px; background-color: transparent; }"
               "QMenu::item:selected { background-color: rgba(255, 255, 255, 20); }")
        .arg(theme.canvasColor.name());
}

} // namespace

AppPulldownButton::AppPulldownButton(QList<AppPulldownButtonItem> items, QWidget *parent)
    : QWidget(parent)
    , m_items(std::move(items))
    , m_button(new AppIconButton(new AppIcon(MaterialIcons::moreHoriz), this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_button, &AppIconButton::clicked, this, &AppPulldownButton::openMenu);
}

void AppPulldownButton::setItems(QList<AppPulldownButtonItem> items)
{
    m_items = std::move(items);
}

void AppPulldownButton::openMenu()
{
    // The old menu deletes itself once closed because of WA_DeleteOnClose.
    if (m_menu)
        m_menu->close();
    const AppThemeData theme = AppMaterial::themeData();
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setFont(theme.textTheme.bodyLarge);
    menu->setStyleSheet(menuStyleSheet(theme));
    for (const AppPulldownButtonItem &item : std::as_const(m_items)) {
        QAction *action = menu->addAction(item.label);
        // Each action holds its own copy of the handler, so setItems only changes menus opened
        // afterwards. An empty handler does nothing, and exceptions derived from std::exception
        // are logged rather than leaving the slot.
        connect(action, &QAction::triggered, this, [handler = item.onPressed] {
            if (!handler)
                return;
            try {
                handler();
            } catch (const std::exception &e) {
                Logger::get(QStringLiteral("kelvora.widgets"))
                    .severe(QStringLiteral("A menu action failed"), LogError::fromException(e));
            }
        });
    }
    m_menu = menu;
    // The menu opens at this widget's top-left corner, in screen coordinates.
    menu->popup(mapToGlobal(QPoint(0, 0)));
}
