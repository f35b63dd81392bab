#pragma once

#include "widgets/app_drop_down_item.h"

#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QHBoxLayout;
class WindowOverlay;

// A choice among a fixed set of values: a button showing the label of the entry whose value
// equals the selection, which opens a menu of every entry in the window's overlay. Choosing an
// entry emits selected() and closes the menu; the button keeps its label until the owner sets
// the new selection. A press outside the open menu closes it and still reaches what lies under
// it. Without a fixed width or fillWidth the control is as wide as the widest of the entries it
// was first laid out with needs, so its width changes neither with the selection nor with later
// entries.
class AppDropDown final : public QWidget
{
    Q_OBJECT

public:
    using WidgetBuilder = AppDropDownItem::WidgetBuilder;

    static constexpr QRgb buttonColor = 0xFF282828;
    static constexpr qreal buttonRadius = 3;
    static constexpr int narrowestControl = 112;
    static constexpr int defaultArrowSize = 24;
    static constexpr int arrowPadding = 4;
    static constexpr int endPadding = 8;
    static constexpr QMargins entryPadding{10, 12, 10, 12};
    // How much wider than the button the menu is at least.
    static constexpr int menuWidthAllowance = 10;
    // How much narrower than a fixed width every entry's label is at most.
    static constexpr int labelWidthAllowance = 24;

    explicit AppDropDown(QList<AppDropDownItem> items = {}, QWidget *parent = nullptr);
    ~AppDropDown() override;

    const QList<AppDropDownItem> &items() const { return m_items; }
    void setItems(QList<AppDropDownItem> items);
    const QVariant &selection() const { return m_selection; }
    void setSelection(const QVariant &selection);
    // The control spans its parent's width.
    bool fillWidth() const { return m_fillWidth; }
    void setFillWidth(bool fillWidth);
    // The label takes all the width left of the arrow instead of sitting at the left.
    bool stretchLabel() const { return m_stretchLabel; }
    void setStretchLabel(bool stretchLabel);
    // A fixed width of the button, which also sets the menu's minimum width and limits the
    // entries' labels.
    std::optional<qreal> buttonWidth() const { return m_width; }
    void setButtonWidth(std::optional<qreal> width);
    // Shown at the right end of the button instead of the arrows; none restores the arrow.
    void setOpenIcon(WidgetBuilder icon);
    void setClosedIcon(WidgetBuilder icon);

    QAbstractButton *button() const { return m_button; }
    bool isMenuOpen() const { return m_menu != nullptr; }
    // The open menu, on a floating layer over the window; null while the menu is closed.
    QWidget *menu() const { return m_menu; }
    // The open menu's entries in order; empty while the menu is closed.
    QList<QAbstractButton *> menuEntries() const;

    void toggleMenu();
    void closeMenu();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // An entry was chosen, also when it is the one already selected.
    void selected(const QVariant &value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void openMenu();
    void placeMenu();
    void choose(int index);
    void dismissMenu(bool restoreFocus);
    void rebuildLabel();
    void rebuildArrows();
    void showArrow();
    int intrinsicWidth() const;
    void invalidateWidth();

    QList<AppDropDownItem> m_items;
    QVariant m_selection;
    bool m_fillWidth = false;
    bool m_stretchLabel = false;
    std::optional<qreal> m_width;
    WidgetBuilder m_openIcon;
    WidgetBuilder m_closedIcon;

    QAbstractButton *m_button;
    QHBoxLayout *m_buttonLayout;
    QPointer<QWidget> m_label;
    QPointer<QWidget> m_openArrow;
    QPointer<QWidget> m_closedArrow;
    QPointer<QWidget> m_menu;
    QPointer<WindowOverlay> m_layer;
    mutable std::optional<QList<int>> m_entryWidths;
    mutable std::optional<int> m_intrinsicWidth;
};
