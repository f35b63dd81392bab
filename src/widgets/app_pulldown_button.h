#pragma once

#include <QList>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <functional>

class AppIconButton;

struct AppPulldownButtonItem
{
    QString label;
    std::function<void()> onPressed;
};

// A "more" icon button that opens a menu of actions anchored to it. Every press opens the menu
// afresh; choosing an entry closes it and runs that entry's handler.
class AppPulldownButton final : public QWidget
{
    Q_OBJECT

public:
    explicit AppPulldownButton(QList<AppPulldownButtonItem> items = {}, QWidget *parent = nullptr);

    const QList<AppPulldownButtonItem> &items() const { return m_items; }
    void setItems(QList<AppPulldownButtonItem> items);
    AppIconButton *button() const { return m_button; }
    // The open menu; null while none is open.
    QMenu *menu() const { return m_menu; }

    void openMenu();

private:
    QList<AppPulldownButtonItem> m_items;
    AppIconButton *m_button;
    QPointer<QMenu> m_menu;
};
