/*
 * Builds a page with a warning icon, the failure message as a title and the selectable detail
 * text, in a fixed-width column centred in the window. A Quit action is added to the widget so its
 * shortcuts work. On show, the action also goes into a menu bar of its own when the window is a
 * QMainWindow that has none.
 */
#include "startup_failure.h"

#include "app_menu.h"
#include "l10n/app_localizations.h"
#include "theme/app_material.h"
#include "theme/app_theme.h"
#include "widgets/app_icon.h"
#include "widgets/material_icons.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QVBoxLayout>

namespace {

// Narrower than the smallest window, so the text never needs a scroll bar sideways.
constexpr int textWidth = 440;

QLabel *wrappedLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

} // namespace

StartupFailure::StartupFailure(const QString &message, const QString &detail, QWidget *parent)
    : QWidget(parent)
    , m_message(message)
    , m_detail(detail)
    , m_quitAction(new QAction(AppLocalizations::of().quitKelvora(), this))
{
    m_quitAction->setShortcuts(AppMenu::quitShortcuts());
    // QuitRole lets Qt place the action where the platform puts Quit, such as the application menu
    // on macOS.
    m_quitAction->setMenuRole(QAction::QuitRole);
    // Closing the window ends the program the way its owner decided for this failure.
    connect(m_quitAction, &QAction::triggered, this, [this] { window()->close(); });
    addAction(m_quitAction);

    auto *body = new QWidget;
    // The column is fixed at textWidth, so the word-wrapped labels break at the same width
    // whatever the window's size.
    body->setFixedWidth(textWidth);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new AppIcon(MaterialIcons::warning,
                                  48,
                                  QColor::fromRgba(AppTheme::dangerColor)),
                      0,
                      Qt::AlignHCenter);

    QLabel *title = wrappedLabel(message);
    title->setFont(AppMaterial::themeData().textTheme.titleMedium);
    column->addWidget(title);

    QLabel *text = wrappedLabel(detail);
    // Mouse selection lets the user copy the error's text.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, AppTheme::disabledTextColor());
    text->setPalette(palette);
    column->addWidget(text);

    auto *content = new QWidget;
    auto *centre = new QVBoxLayout(content);
    centre->addWidget(body, 0, Qt::AlignCenter);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppMaterial(content));
}

void StartupFailure::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    auto *mainWindow = qobject_cast<QMainWindow *>(window());
    // A window whose menu widget is already set keeps it, so showing the page again adds no second
    // bar.
    if (!mainWindow || mainWindow->menuWidget())
        return;
    auto *bar = new QMenuBar;
    bar->setPalette(AppMaterial::themeData().palette());
    bar->addMenu(QStringLiteral("Kelvora"))->addAction(m_quitAction);
    mainWindow->setMenuBar(bar);
}
