#pragma once

#include "app_rail_item.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

class QAbstractButton;

// The narrow navigation rail on the left with the page of the selected destination beside it,
// and an overlay that draws over both from a window layer of its own; the rail keeps it among
// its children so that lookups from it find the rail. Exactly one page exists at a time:
// switching replaces it, after the navigation guard has agreed. Every start shows the first
// destination.
class AppRail final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int railWidth = 72;
    static constexpr int railLeftPadding = 5;
    static constexpr int railTopPadding = 55;
    static constexpr QRgb railBackground = 0xFF282828;

    AppRail(QList<AppRailItem> items,
            double width,
            QWidget *overlay = nullptr,
            QWidget *parent = nullptr);

    // The nearest AppRail above the widget; throws std::logic_error when there is none.
    static AppRail *of(const QWidget *widget);

    int selectedIndex() const { return m_selectedIndex; }
    QWidget *page() const { return m_page; }
    QWidget *overlay() const { return m_overlay; }
    QAbstractButton *destinationButton(int index) const;
    void setItemLabel(int index, const QString &label);

    // Switches to the destination at `index` unless it is already shown or the navigation guard
    // refuses.
    QCoro::Task<> selectDestination(int index);
    // Switches to the first destination with that id, if there is one.
    QCoro::Task<> selectDestinationById(const QString &id);

signals:
    void selectedIndexChanged(int index);

private:
    void showPage(int index);

    QList<AppRailItem> m_items;
    int m_selectedIndex = 0;
    QWidget *m_pageArea = nullptr;
    QPointer<QWidget> m_page;
    QPointer<QWidget> m_overlay;
    QList<QAbstractButton *> m_buttons;
};
