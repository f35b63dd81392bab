/*
 * A drop-down control made of a button, which shows the selected item's label and an arrow, and a
 * menu of entries that opens on a floating window overlay below or above it. Opening builds a
 * fresh DropDownMenu of MenuEntry buttons and places it from the control's position in the
 * overlay. It also installs an application-wide event filter, so that a press anywhere outside
 * closes the menu. Choosing an entry closes the menu and then emits selected() with the entry's
 * value; it does not change the selection, which setSelection() sets to pick the label the button
 * shows. The width comes from a fixed button width, from filling the layout, or from the widest
 * entry, measured once.
 */
#include "widgets/app_drop_down.h"

#include "theme/app_material.h"
#include "theme/app_theme.h"
#include "widgets/app_icon.h"
#include "widgets/box_decoration.h"
#include "widgets/elided_label.h"
#include "widgets/transparent_scroll_area.h"
#include "widgets/window_overlay.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

constexpr char32_t arrowDropDown = 0xe5c5;
constexpr char32_t arrowDropUp = 0xe5c7;
// Compact density takes 8 pixels off the button's vertical padding of 10.
constexpr QMargins buttonPadding{10, 2, 10, 2};
constexpr int trailingGap = 12;
constexpr int menuVerticalPadding = 8;
constexpr qreal menuRadius = 4;
// Entry fills: highlightColor for hover or focus, pressedColor while the entry is held down.
constexpr QRgb highlightColor = 0x14FFFFFF;
constexpr QRgb pressedColor = 0x1FFFFFFF;

QFont labelFont()
{
    return AppMaterial::themeData().textTheme.labelLarge;
}

void setForeground(QWidget *widget)
{
    // Every text role is set, so a label drawn as window text, button text or plain text takes the
    // same colour.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::Text, Qt::white);
    widget->setPalette(palette);
}

// The label of an entry: its own widget, or else its label text.
QWidget *entryLabel(const AppDropDownItem &item)
{
    // An item without a builder, or whose builder returns null, falls back to a text label.
    QWidget *label = item.labelWidget ? item.labelWidget() : nullptr;
    if (!label) {
        auto *text = new ElidedLabel(item.label);
        text->setFont(labelFont());
        setForeground(text);
        text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        label = text;
    }
    // Mouse events pass through the label to the entry or button beneath it, so a press on the
    // text still clicks.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QWidget *arrow(const AppDropDown::WidgetBuilder &builder, char32_t fallback)
{
    QWidget *icon = builder ? builder() : nullptr;
    // Without a builder, or when the builder returns null, the fallback glyph is drawn at the
    // default arrow size.
    if (!icon)
        icon = new AppIcon(fallback, AppDropDown::defaultArrowSize, QColor(Qt::white));
    return icon;
}

// The arrow with its padding, as it sits at the button's right end.
QWidget *paddedArrow(QWidget *icon)
{
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    const int p = AppDropDown::arrowPadding;
    layout->setContentsMargins(p, p, p, p);
    layout->setSpacing(0);
    layout->addWidget(icon, 0, Qt::AlignCenter);
    // Both the box and the icon let presses through to the button, so a click on the arrow toggles
    // the menu.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    return box;
}

class DropDownButton final : public QAbstractButton
{
public:
    explicit DropDownButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setFont(labelFont());
        setForeground(this);
    }

    // The button's size is its layout's size: the label, any stretch and the arrows, plus
    // buttonPadding.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Only the fill is painted here; the label and the arrows are child widgets in the layout.
        BoxDecoration{.color = QColor::fromRgba(AppDropDown::buttonColor),
                      .borderRadius = AppDropDown::buttonRadius}
            .paint(painter, QRectF(rect()));
    }
};

class MenuEntry final : public QAbstractButton
{
public:
    MenuEntry(const AppDropDownItem &item,
              bool stretchLabel,
              std::optional<int> labelLimit,
              QWidget *parent = nullptr)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setFont(labelFont());
        setForeground(this);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(AppDropDown::entryPadding);
        row->setSpacing(0);
        QWidget *label = entryLabel(item);
        // labelLimit caps the label's width, never below zero.
        if (labelLimit)
            label->setMaximumWidth(std::max(0, *labelLimit));
        // The label fills the row only when stretching is asked for and the item brings its own
        // widget; otherwise the label keeps its width, and a stretch pushes any trailing widget to
        // the right.
        const bool fills = stretchLabel && item.labelWidget;
        row->addWidget(label, fills ? 1 : 0);
        if (!fills)
            row->addStretch(1);
        if (item.trailing) {
            // A trailing builder that returns null adds neither the gap nor a widget.
            if (QWidget *trailing = item.trailing()) {
                row->addSpacing(trailingGap);
                row->addWidget(trailing, 0, Qt::AlignVCenter);
            }
        }
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // An idle entry paints nothing, so the menu's own fill shows through.
        if (!isDown() && !underMouse() && !hasFocus())
            return;
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgba(isDown() ? pressedColor : highlightColor));
    }

    void enterEvent(QEnterEvent *event) override
    {
        // underMouse() changes on enter and leave, so the entry repaints to show or drop its
        // highlight.
        update();
        QAbstractButton::enterEvent(event);
    }

    void leaveEvent(QEvent *event) override
    {
        update();
        QAbstractButton::leaveEvent(event);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            click();
            return;
        case Qt::Key_Up:
        case Qt::Key_Down:
            // The menu moves the focus between its entries.
            event->ignore();
            return;
        default:
            QAbstractButton::keyPressEvent(event);
        }
    }
};

// The panel of the open menu: a column of entries that scrolls when the window has less room
// than the entries need. Its layer paints its box.
class DropDownMenu final : public QWidget
{
public:
    explicit DropDownMenu(std::function<void()> onEscape)
        : m_onEscape(std::move(onEscape))
        , m_column(new QWidget)
        , m_columnLayout(new QVBoxLayout(m_column))
    {
        // The padding above the first entry and below the last lies inside the scrolled column, so
        // it scrolls with the entries.
        m_columnLayout->setContentsMargins(0, menuVerticalPadding, 0, menuVerticalPadding);
        m_columnLayout->setSpacing(0);

        m_scroll = transparentScrollArea(m_column);
        // An arrow key that an entry passes up reaches the scroll area before the menu, and a
        // scroll area scrolls on arrows: the menu takes them there.
        m_scroll->installEventFilter(this);
        auto *layout = new QVBoxLayout(this);
        // Inside the edge, which the entries must not cover.
        layout->setContentsMargins(1, 1, 1, 1);
        layout->addWidget(m_scroll);
        // The menu takes the focus when it opens, so Escape and the arrow keys reach
        // keyPressEvent() before any entry is focused.
        setFocusPolicy(Qt::StrongFocus);
    }

    void addEntry(MenuEntry *entry)
    {
        m_columnLayout->addWidget(entry);
        m_entries.append(entry);
    }

    const QList<QAbstractButton *> &entries() const { return m_entries; }
    // The column's preferred size plus the one-pixel margin on each side: entries of 120 by 96
    // give 122 by 98.
    QSize contentSize() const { return m_columnLayout->sizeHint() + QSize(2, 2); }

    static BoxDecoration decoration()
    {
        // The menu and the button share one colour; the edge sets the menu apart.
        return {.color = AppMaterial::themeData().dropdownMenuBackground,
                .borderColor = AppTheme::backgroundColorL2(),
                .borderWidth = 1,
                .borderRadius = menuRadius};
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Escape runs the callback given at construction, which is closeMenu() for the menus that
        // AppDropDown opens.
        if (event->key() == Qt::Key_Escape)
            m_onEscape();
        else if (!moveFocus(event->key()))
            QWidget::keyPressEvent(event);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_scroll && event->type() == QEvent::KeyPress
            && moveFocus(static_cast<QKeyEvent *>(event)->key())) {
            event->accept();
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    // Up and Down move the focus one entry, stopping at the ends, and scroll it into view;
    // false for any other key.
    bool moveFocus(int key)
    {
        if (key != Qt::Key_Up && key != Qt::Key_Down)
            return false;
        // With no entries, the arrow key is still taken, so it neither scrolls nor leaves the
        // menu.
        if (m_entries.isEmpty())
            return true;
        const qsizetype last = m_entries.size() - 1;
        const qsizetype current = m_entries.indexOf(qobject_cast<QAbstractButton *>(focusWidget()));
        const qsizetype step = key == Qt::Key_Down ? 1 : -1;
        const qsizetype next
            = current < 0 ? (step > 0 ? 0 : last) : std::clamp(current + step, qsizetype(0), last);
        m_entries[next]->setFocus(Qt::TabFocusReason);
        // With the column's padding, so that the first and last entries show their edge.
        m_scroll->ensureWidgetVisible(m_entries[next], 0, menuVerticalPadding);
        return true;
    }

    std::function<void()> m_onEscape;
    QWidget *m_column;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_columnLayout;
    QList<QAbstractButton *> m_entries;
};

} // namespace

AppDropDown::AppDropDown(QList<AppDropDownItem> items, QWidget *parent)
    : QWidget(parent)
    , m_items(std::move(items))
    , m_button(new DropDownButton(this))
    , m_buttonLayout(new QHBoxLayout(m_button))
{
    m_buttonLayout->setContentsMargins(buttonPadding);
    m_buttonLayout->setSpacing(0);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_button);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_button, &QAbstractButton::clicked, this, &AppDropDown::toggleMenu);
    // The arrows go in first; the label is then inserted at index 0, ahead of them.
    rebuildArrows();
    rebuildLabel();
}

AppDropDown::~AppDropDown()
{
    // Removes the filter from the application, which would otherwise keep routing every event to
    // this object.
    qApp->removeEventFilter(this);
    // Later, not now: the menu may be the one whose entry's click is being handled.
    if (m_layer)
        m_layer->dismiss();
}

void AppDropDown::setItems(QList<AppDropDownItem> items)
{
    m_items = std::move(items);
    invalidateWidth();
    rebuildLabel();
    // Reopening an open menu rebuilds its entries from the current state.
    if (m_menu) {
        closeMenu();
        openMenu();
    }
}

void AppDropDown::setSelection(const QVariant &selection)
{
    m_selection = selection;
    rebuildLabel();
}

void AppDropDown::setFillWidth(bool fillWidth)
{
    m_fillWidth = fillWidth;
    // A filling control grows with its layout, and sizeHint() then follows the button's own hint.
    setSizePolicy(fillWidth ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateGeometry();
}

void AppDropDown::setStretchLabel(bool stretchLabel)
{
    m_stretchLabel = stretchLabel;
    invalidateWidth();
    rebuildLabel();
    if (m_menu) {
        closeMenu();
        openMenu();
    }
}

void AppDropDown::setButtonWidth(std::optional<qreal> width)
{
    m_width = width;
    updateGeometry();
    // Reopened, so that the menu's minimum width and label limit follow the new width.
    if (m_menu) {
        closeMenu();
        openMenu();
    }
}

void AppDropDown::setOpenIcon(WidgetBuilder icon)
{
    m_openIcon = std::move(icon);
    rebuildArrows();
}

void AppDropDown::setClosedIcon(WidgetBuilder icon)
{
    m_closedIcon = std::move(icon);
    // Only the closed arrow is measured for the width, so only this setter clears the cached
    // width.
    invalidateWidth();
    rebuildArrows();
}

QList<QAbstractButton *> AppDropDown::menuEntries() const
{
    if (!m_menu)
        return {};
    // The cast holds because m_menu is only ever set to a DropDownMenu, in openMenu(); a closed
    // menu gives an empty list.
    return static_cast<DropDownMenu *>(m_menu.data())->entries();
}

void AppDropDown::toggleMenu()
{
    if (m_menu)
        closeMenu();
    else
        openMenu();
}

void AppDropDown::openMenu()
{
    // A control that is not on screen has nothing to anchor the menu to.
    if (!isVisible())
        return;
    auto *menu = new DropDownMenu([this] { closeMenu(); });
    // With a fixed width, labels are capped at that width less labelWidthAllowance; otherwise they
    // are not capped.
    const std::optional<int> labelLimit = m_width ? std::optional<int>(qRound(*m_width)
                                                                       - labelWidthAllowance)
                                                  : std::nullopt;
    for (int index = 0; index < m_items.size(); ++index) {
        auto *entry = new MenuEntry(m_items[index], m_stretchLabel, labelLimit);
        // Each entry carries its index, and choose() checks that index against the current items.
        connect(entry, &QAbstractButton::clicked, this, [this, index] { choose(index); });
        menu->addEntry(entry);
    }
    auto *layer = new WindowOverlay(this, menu, WindowOverlay::Kind::floating);
    layer->setDecoration(DropDownMenu::decoration());
    // The overlay reports its resizes, and on each one the menu is placed again.
    connect(layer, &WindowOverlay::areaResized, this, &AppDropDown::placeMenu);
    m_menu = menu;
    m_layer = layer;
    placeMenu();
    // The focus moves into the menu, so Escape and the arrow keys reach it.
    menu->setFocus(Qt::PopupFocusReason);
    // Installed once the menu exists, because the filter does nothing while m_menu is null.
    qApp->installEventFilter(this);
    showArrow();
}

void AppDropDown::closeMenu()
{
    dismissMenu(true);
}

void AppDropDown::dismissMenu(bool restoreFocus)
{
    if (!m_menu)
        return;
    qApp->removeEventFilter(this);
    QWidget *menu = m_menu;
    // m_menu is cleared before the layer goes, so a press or a hide during dismissal finds the
    // menu closed and returns early.
    m_menu = nullptr;
    const QWidget *focus = QApplication::focusWidget();
    // Checked before the layer is dismissed, while the focused widget may still be inside the
    // menu.
    const bool menuHadFocus = focus && (focus == menu || menu->isAncestorOf(focus));
    // Later, not now: this may run inside the click of one of the menu's entries.
    if (m_layer)
        m_layer->dismiss();
    m_layer = nullptr;
    // Focus returns to the button only when it was inside the menu, and never on a hide.
    if (restoreFocus && menuHadFocus)
        m_button->setFocus(Qt::PopupFocusReason);
    // Switches back to the closed arrow.
    showArrow();
}

void AppDropDown::placeMenu()
{
    if (!m_menu || !m_layer)
        return;
    auto *menu = static_cast<DropDownMenu *>(m_menu.data());
    const QWidget *overlay = m_layer;
    // The control's rectangle in the overlay's coordinates, mapped through global positions.
    const QRect control(overlay->mapFromGlobal(mapToGlobal(QPoint(0, 0))), size());
    // The menu's minimum width is the fixed width, or the button's width, plus menuWidthAllowance;
    // it is narrowestControl while the button has no width yet.
    int minimumWidth = narrowestControl;
    if (m_width)
        minimumWidth = qRound(*m_width) + menuWidthAllowance;
    else if (m_button->width() > 0)
        minimumWidth = m_button->width() + menuWidthAllowance;

    const QSize content = menu->contentSize();
    // As wide as the content needs and at least the minimum, but never wider than the overlay.
    const int width = std::min(std::max(minimumWidth, content.width()), overlay->width());
    const int roomBelow = std::max(0, overlay->height() - (control.bottom() + 1));
    const int roomAbove = std::max(0, control.top());
    int height = content.height();
    int y;
    // Trace: an overlay 600 high and a control from 470 to 499 leave 100 below and 470 above. A
    // 200-high menu does not fit below but fits above, at y = 270. A 520-high menu fits neither
    // side, so it takes the larger room, above, and is 470 high from y = 0.
    if (height <= roomBelow) {
        y = control.bottom() + 1;
    } else if (height <= roomAbove) {
        y = control.top() - height;
    } else if (roomBelow >= roomAbove) {
        height = roomBelow;
        y = control.bottom() + 1;
    } else {
        height = roomAbove;
        y = 0;
    }
    // The left edge follows the control, clamped so the menu stays inside the overlay: a 300-wide
    // menu for a control at x = 450 in a 600-wide overlay moves to x = 300.
    const int x = std::clamp(control.left(), 0, std::max(0, overlay->width() - width));
    menu->setGeometry(x, y, width, height);
}

void AppDropDown::choose(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    // Copied before closing, so the slots of selected() get the value even if they replace the
    // items.
    const QVariant value = m_items[index].value;
    closeMenu();
    // Emitted after the menu has closed, so a slot sees the control in its closed state.
    emit selected(value);
}

void AppDropDown::rebuildLabel()
{
    if (m_label) {
        m_buttonLayout->removeWidget(m_label);
        delete m_label.data();
    }
    // Drops the stretch that the last non-stretching label left in front of the arrows, so
    // stretches do not pile up; the arrows are widgets and stay.
    while (m_buttonLayout->count() > 0 && !m_buttonLayout->itemAt(0)->widget())
        delete m_buttonLayout->takeAt(0);

    const auto match = std::find_if(m_items.cbegin(), m_items.cend(), [this](const auto &item) {
        return item.value == m_selection;
    });
    // When no item matches the selection, a default item's label is shown.
    QWidget *label = match != m_items.cend() ? entryLabel(*match) : entryLabel({});
    m_label = label;
    // The label takes the width up to the arrow, or sits at the left with the free space after.
    if (m_stretchLabel) {
        m_buttonLayout->insertWidget(0, label, 1);
    } else {
        m_buttonLayout->insertStretch(0, 1);
        m_buttonLayout->insertWidget(0, label, 0);
    }
    // A widget added to the layout of a button that is already visible stays hidden until it is
    // shown.
    label->show();
}

void AppDropDown::rebuildArrows()
{
    // Both old arrows are removed and deleted before new ones are built from the current builders.
    for (QPointer<QWidget> *arrowBox : {&m_openArrow, &m_closedArrow}) {
        if (*arrowBox) {
            m_buttonLayout->removeWidget(*arrowBox);
            delete arrowBox->data();
        }
    }
    m_openArrow = paddedArrow(arrow(m_openIcon, arrowDropUp));
    m_closedArrow = paddedArrow(arrow(m_closedIcon, arrowDropDown));
    // Appended at the end, after the label and any stretch.
    m_buttonLayout->addWidget(m_openArrow, 0, Qt::AlignVCenter);
    m_buttonLayout->addWidget(m_closedArrow, 0, Qt::AlignVCenter);
    showArrow();
    // The new arrows may change the button's size hint.
    updateGeometry();
}

void AppDropDown::showArrow()
{
    // Both are kept, so that opening and closing only switch which one shows.
    m_openArrow->setVisible(m_menu != nullptr);
    m_closedArrow->setVisible(m_menu == nullptr);
}

int AppDropDown::intrinsicWidth() const
{
    // The cached width is returned until invalidateWidth() clears it.
    if (m_intrinsicWidth)
        return *m_intrinsicWidth;
    // Measured on copies of the entries as the menu shows them, taken once from the entries the
    // control first lays out with, so that its width does not change with later entries;
    // followed by the arrow with its padding and the empty end box.
    if (!m_entryWidths) {
        m_entryWidths.emplace();
        for (const AppDropDownItem &item : m_items) {
            const MenuEntry copy(item, m_stretchLabel, std::nullopt);
            m_entryWidths->append(copy.sizeHint().width());
        }
    }
    QList<int> widths = *m_entryWidths;
    {
        // A temporary arrow box, deleted at the end of this scope, is measured the same way the
        // button holds its arrow.
        const std::unique_ptr<QWidget> icon(paddedArrow(arrow(m_closedIcon, arrowDropDown)));
        widths.append(icon->sizeHint().width());
    }
    widths.append(2 * endPadding);

    // The loop takes the widest entry, then adds the arrow box and the end box: entries 80 and 120
    // wide, with a 40-wide arrow box and a 16-wide end box, give 120 + 40 + 16 = 176, and the
    // result is never below narrowestControl.
    int width = 0;
    for (int i = 0; i < widths.size(); ++i) {
        const int w = widths[i];
        if (i == widths.size() - 1)
            width += w;
        if (i == widths.size() - 2)
            width += w;
        width = std::max(width, w);
    }
    m_intrinsicWidth = std::max(narrowestControl, width);
    return *m_intrinsicWidth;
}

void AppDropDown::invalidateWidth()
{
    // Only the final width is cleared; the entry widths measured the first time stay.
    m_intrinsicWidth.reset();
    updateGeometry();
}

QSize AppDropDown::sizeHint() const
{
    const QSize button = m_button->sizeHint();
    // A filling control reports the button's own hint, and the layout stretches it.
    if (m_fillWidth)
        return button;
    if (m_width)
        return QSize(qRound(*m_width), button.height());
    return QSize(intrinsicWidth(), button.height());
}

QSize AppDropDown::minimumSizeHint() const
{
    // A filling control can shrink to the button's minimum; any other control has its hint as its
    // minimum too.
    if (m_fillWidth)
        return m_button->minimumSizeHint();
    return sizeHint();
}

bool AppDropDown::eventFilter(QObject *watched, QEvent *event)
{
    // Nothing to do while no menu is open.
    if (!m_menu)
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        auto *target = qobject_cast<QWidget *>(watched);
        // The button toggles the menu itself; everything else outside the menu closes it and
        // still gets the press.
        if (target && target != m_menu && !m_menu->isAncestorOf(target) && target != this
            && !isAncestorOf(target))
            closeMenu();
    }
    // Returning false in every case lets each event through, including the press that closed the
    // menu.
    return false;
}

void AppDropDown::hideEvent(QHideEvent *event)
{
    // No focus moves: the window may be closing.
    dismissMenu(false);
    QWidget::hideEvent(event);
}
