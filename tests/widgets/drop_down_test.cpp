/*
 * Tests for AppDropDown, each run on a light page inside a shown AppMaterial window that place()
 * builds and keeps in m_window. The tests cover the button label following setSelection, the
 * selected signal on a choice while the label is left unchanged, and closing by toggle, by an
 * outside press or by keys. They also check where the menu opens, fixed and minimum widths, menus
 * inside a dialog, custom entry widgets, keyboard travel through a scrolling menu, and the
 * rendered colours. Closed menus are deleted later, so tests call settle() before checking that a
 * QPointer to the menu has become null. Tests call test::deliverPostedEvents() after selection,
 * item or width changes and before reading sizes or child widgets.
 */
#include "support/await.h"
#include "support/render.h"
#include "theme/app_fonts.h"
#include "theme/app_material.h"
#include "theme/app_theme.h"
#include "widgets/app_dialog.h"
#include "widgets/app_drop_down.h"
#include "widgets/elided_label.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// Entries hold these values wrapped in QVariant, and tests read them back from the selected signal
// with value<BlendMode>().
enum class BlendMode { normal, add, multiply, screen };

// Light, so that the dark button and menu stand out.
constexpr QRgb pageColor = 0xFFC0C0C0;

// Four entries with distinct values and labels; the last two members of each item stay empty, so
// each entry shows plain text.
QList<AppDropDownItem> blendModes()
{
    return {
        {QVariant::fromValue(BlendMode::normal), QStringLiteral("Normal"), {}, {}},
        {QVariant::fromValue(BlendMode::add), QStringLiteral("Add"), {}, {}},
        {QVariant::fromValue(BlendMode::multiply), QStringLiteral("Multiply"), {}, {}},
        {QVariant::fromValue(BlendMode::screen), QStringLiteral("Screen"), {}, {}},
    };
}

// A page with a drop-down at its top and a button below it, in a shown window.
class DropDownTest : public ::testing::Test
{
protected:
    // Fonts are loaded once for the whole suite, so the width tests measure text in the
    // application's fonts.
    static void SetUpTestSuite() { loadAppFonts(); }

    // Margins are 20 on the left, right and bottom; a larger topMargin pushes the drop-down down
    // the page. Assigning m_window releases any window made by an earlier call in the same test.
    // The drop-down is returned so the call can wrap its construction.
    AppDropDown *place(AppDropDown *dropDown, int topMargin = 20)
    {
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        column->setContentsMargins(20, topMargin, 20, 20);
        // Without an alignment the layout stretches a fill-width drop-down across the page;
        // AlignLeft keeps any other at its size hint.
        column->addWidget(dropDown, 0, dropDown->fillWidth() ? Qt::Alignment() : Qt::AlignLeft);
        m_below = new QPushButton(QStringLiteral("Below"));
        column->addWidget(m_below);
        // The stretch keeps the drop-down and the button packed at the top, which leaves empty
        // page below for the menu.
        column->addStretch(1);
        m_window = std::make_unique<AppMaterial>(page, QColor::fromRgba(pageColor));
        m_window->resize(400, 400);
        m_window->show();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return void and cannot be used
        // in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        return dropDown;
    }

    // A placeholder rather than a null dereference when the button holds no ElidedLabel, so the
    // test fails with a readable mismatch.
    static QString buttonLabel(const AppDropDown *dropDown)
    {
        const auto *label = dropDown->button()->findChild<ElidedLabel *>();
        return label ? label->text() : QStringLiteral("<no label>");
    }

    // Deletes the closed menus, which go later so that a click inside one can finish.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The window owns the page, and the page holds the drop-down and m_below.
    std::unique_ptr<AppMaterial> m_window;
    QPushButton *m_below = nullptr;
};

// The list has six entries: a first entry with a null QVariant, the four modes, and a last entry
// whose value repeats Add. A selection of Add therefore matches two entries, and only the first
// one's text may show.
TEST_F(DropDownTest, ButtonShowsTheFirstEntryEqualToTheSelection)
{
    QList<AppDropDownItem> withNone = blendModes();
    withNone.prepend({QVariant(), QStringLiteral("All Fixtures"), {}, {}});
    withNone.append({QVariant::fromValue(BlendMode::add), QStringLiteral("Add again"), {}, {}});
    const struct
    {
        const char *name;
        QVariant selection;
        QString label;
    } cases[] = {
        {"match", QVariant::fromValue(BlendMode::multiply), QStringLiteral("Multiply")},
        {"equal values: the first wins", QVariant::fromValue(BlendMode::add), QStringLiteral("Add")},
        {"no entry has it", QVariant::fromValue(QStringLiteral("other")), QString()},
        {"none selects the entry without a value", QVariant(), QStringLiteral("All Fixtures")},
    };
    auto *dropDown = place(new AppDropDown(withNone));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dropDown->setSelection(c.selection);
        EXPECT_EQ(buttonLabel(dropDown), c.label);
        // The menu lists every entry whatever is selected.
        dropDown->toggleMenu();
        // Six entries are expected each time, including the duplicate and the entry without a
        // value.
        EXPECT_EQ(dropDown->menuEntries().size(), withNone.size());
        dropDown->closeMenu();
    }
}

// Index 2 of blendModes() is Multiply, so clicking entries[2] must report Multiply while the
// button keeps "Normal".
TEST_F(DropDownTest, ChoosingAnEntryReportsItsValueAndClosesWithoutChangingTheLabel)
{
    auto *dropDown = place(new AppDropDown(blendModes()));
    dropDown->setSelection(QVariant::fromValue(BlendMode::normal));
    QSignalSpy selected(dropDown, &AppDropDown::selected);

    QTest::mouseClick(dropDown->button(), Qt::LeftButton);
    ASSERT_TRUE(dropDown->isMenuOpen());
    // Held as a QPointer so the test can see the menu's deletion once settle() has run.
    const QPointer<QWidget> menu = dropDown->menu();
    const auto entries = dropDown->menuEntries();
    ASSERT_EQ(entries.size(), 4);
    QTest::mouseClick(entries[2], Qt::LeftButton);
    // Without this the deferred deletion is still queued and menu.isNull() would be false.
    settle();

    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected[0][0].value<BlendMode>(), BlendMode::multiply);
    EXPECT_FALSE(dropDown->isMenuOpen());
    EXPECT_TRUE(menu.isNull());
    // The owner ignored the choice, so the old label stays.
    EXPECT_EQ(buttonLabel(dropDown), QStringLiteral("Normal"));

    // Choosing the entry already selected is reported too.
    QTest::mouseClick(dropDown->button(), Qt::LeftButton);
    // With Normal still selected, entry 0 is the current selection, and it must still emit a
    // second signal.
    QTest::mouseClick(dropDown->menuEntries()[0], Qt::LeftButton);
    ASSERT_EQ(selected.count(), 2);
    EXPECT_EQ(selected[1][0].value<BlendMode>(), BlendMode::normal);

    // Feeding the reported value back through setSelection is how an owner accepts a choice.
    dropDown->setSelection(selected[0][0]);
    EXPECT_EQ(buttonLabel(dropDown), QStringLiteral("Multiply"));
}

// The outside press must both close the menu and reach m_below as a normal click, and it must emit
// no selection.
TEST_F(DropDownTest, ButtonTogglesAndAnOutsidePressClosesAndStillArrives)
{
    auto *dropDown = place(new AppDropDown(blendModes()));
    QSignalSpy selected(dropDown, &AppDropDown::selected);
    QSignalSpy belowClicked(m_below, &QPushButton::clicked);

    QTest::mouseClick(dropDown->button(), Qt::LeftButton);
    EXPECT_TRUE(dropDown->isMenuOpen());
    QTest::mouseClick(dropDown->button(), Qt::LeftButton);
    EXPECT_FALSE(dropDown->isMenuOpen());

    QTest::mouseClick(dropDown->button(), Qt::LeftButton);
    ASSERT_TRUE(dropDown->isMenuOpen());
    const QPointer<QWidget> menu = dropDown->menu();
    QTest::mouseClick(m_below, Qt::LeftButton);
    EXPECT_FALSE(dropDown->isMenuOpen());
    EXPECT_EQ(belowClicked.count(), 1);
    EXPECT_EQ(selected.count(), 0);
    // The press closes the menu at once, but the widget goes only when deferred deletes are sent.
    settle();
    EXPECT_TRUE(menu.isNull());
}

// A top margin of 300 in a 400-pixel window leaves too little room below, so the menu must open
// above the control. In both cases the menu must fit inside the window.
TEST_F(DropDownTest, MenuOpensBelowTheControlOrAboveWithoutRoom)
{
    for (const int topMargin : {20, 300}) {
        SCOPED_TRACE(topMargin);
        auto *dropDown = place(new AppDropDown(blendModes()), topMargin);
        dropDown->toggleMenu();
        // Mapped to window coordinates, because the menu's geometry is compared in the window's
        // frame.
        const QRect control(dropDown->mapTo(m_window.get(), QPoint(0, 0)), dropDown->size());
        const QRect menu = dropDown->menu()->geometry();
        EXPECT_EQ(menu.left(), control.left());
        EXPECT_GE(menu.width(), dropDown->button()->width() + AppDropDown::menuWidthAllowance);
        // QRect::bottom() is top + height - 1, so the +1 and -1 mean the menu touches the control
        // with no gap or overlap.
        if (topMargin == 20)
            EXPECT_EQ(menu.top(), control.bottom() + 1);
        else
            EXPECT_EQ(menu.bottom(), control.top() - 1);
        EXPECT_TRUE(m_window->rect().contains(menu));
    }
}

// The control's width comes from its widest entry measured at the first layout. Changing the
// selection or the item list later keeps that width.
TEST_F(DropDownTest, WidthFollowsTheWidestFirstEntryWhicheverIsSelected)
{
    const QString longest = QStringLiteral("A rather long entry for the width");
    QList<AppDropDownItem> items = blendModes();
    items.append({QVariant(7), longest, {}, {}});
    auto *dropDown = place(new AppDropDown(items));
    const QFontMetrics metrics(AppMaterial::themeData().textTheme.labelLarge);
    // Expected hint: entry padding, text advance, the arrow with padding on both sides, and
    // endPadding at each end.
    const int widest = AppDropDown::entryPadding.left() + metrics.horizontalAdvance(longest)
                       + AppDropDown::entryPadding.right();
    const int arrow = AppDropDown::defaultArrowSize + 2 * AppDropDown::arrowPadding;
    // Text measures differ from label hints by a pixel at most.
    EXPECT_NEAR(dropDown->sizeHint().width(), widest + arrow + 2 * AppDropDown::endPadding, 2);

    const int width = dropDown->width();
    for (const AppDropDownItem &item : items) {
        dropDown->setSelection(item.value);
        test::deliverPostedEvents();
        EXPECT_EQ(dropDown->width(), width);
    }

    // Later entries, shorter or longer, leave the width of the first layout.
    dropDown->setItems({{QVariant(1), QStringLiteral("A"), {}, {}}});
    test::deliverPostedEvents();
    EXPECT_EQ(dropDown->width(), width);
    // An entry twice as long as before still leaves the width unchanged.
    dropDown->setItems({{QVariant(2), longest + longest, {}, {}}});
    test::deliverPostedEvents();
    EXPECT_EQ(dropDown->width(), width);
}

// One letter is narrower than the floor, so the control takes narrowestControl.
TEST_F(DropDownTest, ShortEntriesMakeTheNarrowestControl)
{
    auto *dropDown = place(new AppDropDown({{QVariant(1), QStringLiteral("A"), {}, {}}}));
    EXPECT_EQ(dropDown->width(), AppDropDown::narrowestControl);
}

// The menu of a drop-down inside a dialog floats above the dialog's layer, and presses on it
// choose rather than dismiss the dialog.
TEST_F(DropDownTest, AMenuOpenedInADialogIsAboveIt)
{
    // The outer drop-down only exists to create m_window, whose child() hosts the dialog.
    place(new AppDropDown(blendModes()));
    auto *inDialog = new AppDropDown(blendModes());
    auto *content = new QWidget;
    (new QVBoxLayout(content))->addWidget(inDialog, 0, Qt::AlignTop | Qt::AlignLeft);
    QFuture<std::optional<QVariant>> dialog = showAppDialog(content, m_window->child());
    test::deliverPostedEvents();
    QSignalSpy selected(inDialog, &AppDropDown::selected);
    inDialog->toggleMenu();
    ASSERT_TRUE(inDialog->isMenuOpen());
    QAbstractButton *entry = inDialog->menuEntries().at(2);
    const QPoint middle = entry->mapTo(m_window.get(), entry->rect().center());
    // childAt finds the entry at its own centre only if no dialog layer covers the menu.
    EXPECT_EQ(m_window->childAt(middle), entry);
    QTest::mouseClick(entry, Qt::LeftButton);
    EXPECT_EQ(selected.count(), 1);
    // The press chose an entry, and the dialog's future stays unfinished because the dialog was
    // not dismissed.
    EXPECT_FALSE(dialog.isFinished());
}

TEST_F(DropDownTest, FixedWidthSetsTheMenuMinimumAndLimitsTheLabels)
{
    QList<AppDropDownItem> items = blendModes();
    items.append(
        {QVariant(7), QStringLiteral("An entry far too long for a hundred pixels"), {}, {}});
    auto *dropDown = place(new AppDropDown(items));
    // A fixed width of 100 replaces the width that would follow from the long entry.
    dropDown->setButtonWidth(100);
    test::deliverPostedEvents();
    EXPECT_EQ(dropDown->width(), 100);

    dropDown->toggleMenu();
    test::deliverPostedEvents();
    // The menu may be wider than the button but not narrower than 110.
    EXPECT_GE(dropDown->menu()->width(), 110);
    for (QAbstractButton *entry : dropDown->menuEntries()) {
        const auto *label = entry->findChild<ElidedLabel *>();
        ASSERT_NE(label, nullptr);
        // Each entry label is capped at the button width minus labelWidthAllowance, so long text
        // is elided.
        EXPECT_LE(label->width(), 100 - AppDropDown::labelWidthAllowance);
    }
}

// Entry 1 (Add) gets a label widget and entry 2 (Multiply) a trailing widget. Selecting Add puts
// the preview on the button too.
TEST_F(DropDownTest, EntryWidgetsAndFillWidth)
{
    QList<AppDropDownItem> items = blendModes();
    items[1].labelWidget = [] {
        auto *preview = new QWidget;
        preview->setObjectName(QStringLiteral("preview"));
        preview->setFixedSize(60, 16);
        return preview;
    };
    items[2].trailing = [] {
        auto *dot = new QWidget;
        dot->setObjectName(QStringLiteral("dot"));
        dot->setFixedSize(8, 8);
        return dot;
    };
    auto *dropDown = new AppDropDown(items);
    dropDown->setFillWidth(true);
    place(dropDown);
    dropDown->setSelection(QVariant::fromValue(BlendMode::add));
    test::deliverPostedEvents();
    // Fill width spans the page minus its 20-pixel left and right margins.
    EXPECT_EQ(dropDown->width(), dropDown->parentWidget()->width() - 40);
    EXPECT_NE(dropDown->button()->findChild<QWidget *>(QStringLiteral("preview")), nullptr);

    dropDown->toggleMenu();
    test::deliverPostedEvents();
    const auto entries = dropDown->menuEntries();
    EXPECT_NE(entries[1]->findChild<QWidget *>(QStringLiteral("preview")), nullptr);
    // A label widget takes the place of the text label rather than sitting beside it.
    EXPECT_EQ(entries[1]->findChild<ElidedLabel *>(), nullptr);
    const auto *dot = entries[2]->findChild<QWidget *>(QStringLiteral("dot"));
    ASSERT_NE(dot, nullptr);
    // The trailing widget sits at the entry's right end.
    EXPECT_EQ(dot->geometry().right(), entries[2]->width() - AppDropDown::entryPadding.right() - 1);
}

// The indices from `from` to `to`, both included, counting up or down.
QList<int> indices(int from, int to)
{
    QList<int> run;
    for (int i = from;; i += from <= to ? 1 : -1) {
        run.append(i);
        if (i == to)
            return run;
    }
}

QList<Qt::Key> repeated(Qt::Key key, int times)
{
    return QList<Qt::Key>(times, key);
}

// Keys go to whatever has the focus, as a keyboard sends them, through a menu taller than the
// window so that it scrolls.
TEST_F(DropDownTest, KeysMoveThroughEveryEntryOfAScrollingMenu)
{
    constexpr int count = 30;
    constexpr int last = count - 1;
    QList<AppDropDownItem> items;
    for (int i = 0; i < count; ++i)
        items.append({QVariant(i), QStringLiteral("Entry %1").arg(i), {}, {}});
    const auto down = Qt::Key_Down;
    const auto up = Qt::Key_Up;
    const struct
    {
        const char *name;
        QList<Qt::Key> keys;
        // The focused entry after each arrow key.
        QList<int> focused;
        // The value chosen at the end; none when the menu closes without a choice.
        std::optional<int> chosen;
    } cases[] = {
        {"down, down, return chooses the second", {down, down, Qt::Key_Return}, {0, 1}, 1},
        {"down runs through every entry and stops at the last",
         repeated(down, count + 2) << Qt::Key_Enter,
         indices(0, last) << last << last,
         last},
        {"up runs back through every entry and stops at the first",
         repeated(down, count) + repeated(up, count + 1) << Qt::Key_Return,
         indices(0, last) + indices(last - 1, 0) << 0 << 0,
         0},
        {"down then up chooses the entry reached",
         repeated(down, 20) + repeated(up, 5) << Qt::Key_Return,
         indices(0, 19) + indices(18, 14),
         14},
        {"escape closes without a choice",
         repeated(down, 3) << Qt::Key_Escape,
         indices(0, 2),
         std::nullopt},
    };

    auto *dropDown = place(new AppDropDown(items));
    // Keys go to the active window; an X server without a window manager activates none itself.
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QSignalSpy selected(dropDown, &AppDropDown::selected);
        QTest::mouseClick(dropDown->button(), Qt::LeftButton);
        test::deliverPostedEvents();
        ASSERT_TRUE(dropDown->isMenuOpen());
        const auto entries = dropDown->menuEntries();
        const auto *scroll = dropDown->menu()->findChild<QScrollArea *>();
        ASSERT_NE(scroll, nullptr);
        // Thirty entries are taller than the 400-pixel window, so the menu must scroll for the
        // visibility check to mean anything.
        ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the menu does not scroll";

        QList<int> focused;
        for (const Qt::Key key : c.keys) {
            // Sending to the current focus widget, not to a fixed entry, follows the path a real
            // key would take.
            QTest::keyClick(QApplication::focusWidget(), key);
            // Return, Enter and Escape close the menu, so no focused entry is recorded for them.
            if (key != Qt::Key_Up && key != Qt::Key_Down)
                continue;
            auto *entry = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
            // Focus outside the entries gives -1, which is recorded so the list comparison fails
            // and shows where.
            const qsizetype index = entries.indexOf(entry);
            focused.append(int(index));
            if (index < 0)
                continue;
            const QWidget *viewport = scroll->viewport();
            const QRect shown(entry->mapTo(viewport, QPoint(0, 0)), entry->size());
            // The focused entry must lie fully inside the viewport, so moving focus has to scroll
            // the menu.
            EXPECT_TRUE(viewport->rect().contains(shown))
                << "entry " << index << " at " << shown.y() << " outside a viewport of height "
                << viewport->height();
        }
        EXPECT_EQ(focused, c.focused);
        EXPECT_FALSE(dropDown->isMenuOpen());
        if (c.chosen) {
            ASSERT_EQ(selected.count(), 1);
            EXPECT_EQ(selected[0][0].toInt(), *c.chosen);
        } else {
            EXPECT_EQ(selected.count(), 0);
        }
        // Focus returns to the button after any close, which is where the next case's keys start.
        EXPECT_EQ(QApplication::focusWidget(), dropDown->button());
        // The closed menu is deleted before the next case opens a new one.
        settle();
    }
}

// The button and the open menu are dark grey boxes on the page.
TEST_F(DropDownTest, TheButtonAndTheOpenMenuAreDark)
{
    auto *dropDown = place(new AppDropDown(blendModes()));
    dropDown->setSelection(QVariant::fromValue(BlendMode::add));
    dropDown->toggleMenu();
    test::deliverPostedEvents();
    ASSERT_NE(dropDown->menu(), nullptr);
    const auto inWindow = [&](const QWidget *w) {
        return QRect(w->mapTo(m_window.get(), QPoint(0, 0)), w->size());
    };
    const QRect button = inWindow(dropDown->button());
    const QRect menu = inWindow(dropDown->menu());

    // The window is rendered to an image so that pixel colours can be checked.
    const QImage image = test::render(m_window.get());
    // Inside the padding, left of the label.
    EXPECT_EQ(image.pixel(button.left() + 4, button.center().y()), AppDropDown::buttonColor);
    // The rounded corner shows mostly the page.
    EXPECT_GT(qGray(image.pixel(button.topLeft())), qGray(pageColor) - 16);
    // The sample is taken 4 pixels inside the menu's left edge, at its vertical centre.
    EXPECT_EQ(image.pixel(menu.left() + 4, menu.center().y()), AppDropDown::buttonColor);
}

} // namespace
