/*
 * Drives ReorderableList with real mouse events sent to its window and checks several things: the
 * moves it reports, where rows sit during a drag, which presses may lift a row, that row widgets
 * stay with their keys, and scrolling at the bottom edge. The fixture owns the window and rebuilds
 * the list through show() after every reported move, as an owner would, while counting each row
 * build in built. Drops are aimed with dropYForGap, so each case names a gap in the order before
 * the drag.
 */
#include "support/await.h"
#include "support/render.h"
#include "widgets/app_button.h"
#include "widgets/app_text_box.h"
#include "widgets/reorderable_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Each test row is fixed to this height, so in the unscrolled list row k spans y from 40k to 40k +
// 39.
constexpr int reorderRowHeight = 40;

// A row of one colour, so that pixels tell which row is drawn where.
class ReorderTestRow final : public QWidget
{
public:
    explicit ReorderTestRow(QColor colour)
        : m_colour(colour)
    {
        setFixedHeight(reorderRowHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), m_colour); }

private:
    QColor m_colour;
};

// The hue comes from the key's hash, so each key paints one colour in every test. The fixed
// saturation and value keep the colours distinct enough to tell rows apart by pixel.
QColor reorderRowColour(const QString &key)
{
    return QColor::fromHsv(int(qHash(key) % 360), 200, 200).toRgb();
}

// A list of 300 × 300 in its own window whose owner applies every reported move, as the pages
// do, and records it. Driven through the window, so that the widget under the pointer and the
// mouse grab are found as for a user.
class ReorderableListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fixture owns the window, so the list and every row go with it at the end of each
        // test.
        m_window = std::make_unique<QWidget>();
        m_window->resize(300, 300);
        auto *layout = new QHBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        list = new ReorderableList;
        layout->addWidget(list);
        // The handler copies the keys, applies the reported move with QStringList::move and shows
        // the result. list->keys() after a drop is therefore only what the owner applied.
        QObject::connect(list, &ReorderableList::moved, [this](int oldIndex, int newIndex) {
            reported.emplace_back(oldIndex, newIndex);
            QStringList keys = list->keys();
            keys.move(oldIndex, newIndex);
            show(keys);
        });
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }

    void show(const QStringList &keys)
    {
        // Every call of the builder is counted in built. buildRow makes the row when a test sets
        // it; otherwise a plain coloured ReorderTestRow is used.
        list->setItems(keys, [this](const QString &key) -> ReorderableList::Row {
            ++built;
            return buildRow ? buildRow(key) : new ReorderTestRow(reorderRowColour(key));
        });
        // Posted events are delivered, so row positions read right after show already reflect the
        // new items.
        test::deliverPostedEvents();
    }

    QWindow *window() const { return m_window->windowHandle(); }
    QPoint inWindow(QWidget *widget, QPoint point) const
    {
        return widget->mapTo(m_window.get(), point);
    }

    // Presses at `from`, passes the drag distance, moves through `path` and releases at its
    // end (window positions).
    void drag(QPoint from, const QList<QPoint> &path)
    {
        QTest::mouseMove(window(), from);
        QTest::mousePress(window(), Qt::LeftButton, {}, from);
        // A 15-pixel step toward the side of the path's end takes the pointer past the drag
        // distance before the path starts, so the first path point already moves the row.
        QTest::mouseMove(window(), from + QPoint(0, path.last().y() >= from.y() ? 15 : -15));
        for (QPoint point : path)
            QTest::mouseMove(window(), point);
        QTest::mouseRelease(window(), Qt::LeftButton, {}, path.last());
    }

    // Takes row `index` at its middle height near its left end, away from any children, and
    // moves it with the pointer through `ys` in the list.
    void dragRow(int index, const QList<int> &ys)
    {
        QList<QPoint> path;
        for (int y : ys)
            path.append(inWindow(list, {50, y}));
        // The press is 50 pixels in, at mid-height of the row now at index. The path points are
        // list coordinates mapped to the window.
        drag(inWindow(list->row(list->keys()[index]), {50, reorderRowHeight / 2}), path);
    }

    ReorderableList *list = nullptr;
    std::vector<std::pair<int, int>> reported;
    std::function<ReorderableList::Row(const QString &)> buildRow;
    int built = 0;

private:
    std::unique_ptr<QWidget> m_window;
};

// The pointer's y that drops a row taken by its centre into the gap `gap` of the list as it was
// before the drag (gap k lies above row k): the row's centre then sits where it will land.
int dropYForGap(int oldIndex, int gap)
{
    // Gaps after the taken row count one fewer once it is out of the list. Taking row 0 to gap 4
    // lands it at index 3, so the pointer goes to y = 3 × 40 + 20 = 140.
    const int landing = gap > oldIndex ? gap - 1 : gap;
    return landing * reorderRowHeight + reorderRowHeight / 2;
}

TEST_F(ReorderableListTest, DropReportsTheRowsPlaceAfterTheMove)
{
    const QStringList start{"a", "b", "c", "d"};
    // Each case drags row `from` through the list heights in `ys`. It gives the (old, new) pair
    // the list must report, or none, and the key order the owner ends with.
    const struct
    {
        const char *name;
        int from;
        QList<int> ys;
        std::optional<std::pair<int, int>> expected;
        QStringList order;
    } cases[] = {
        {"first to last", 0, {dropYForGap(0, 4)}, std::pair(0, 3), {"b", "c", "d", "a"}},
        {"first below the second: gap 2 gives 1",
         0,
         {dropYForGap(0, 2)},
         std::pair(0, 1),
         {"b", "a", "c", "d"}},
        {"last to first", 3, {dropYForGap(3, 0)}, std::pair(3, 0), {"d", "a", "b", "c"}},
        {"middle down: gap 3 gives 2",
         1,
         {dropYForGap(1, 3)},
         std::pair(1, 2),
         {"a", "c", "b", "d"}},
        {"middle up", 2, {dropYForGap(2, 1)}, std::pair(2, 1), {"a", "c", "b", "d"}},
        {"back on its own place after a detour",
         1,
         {dropYForGap(1, 4), dropYForGap(1, 1)},
         std::nullopt,
         start},
        {"less than half a row away",
         1,
         {dropYForGap(1, 1) + reorderRowHeight / 2 - 1},
         std::nullopt,
         start},
        {"below the last row", 0, {290}, std::pair(0, 3), {"b", "c", "d", "a"}},
        {"above the list", 2, {-30}, std::pair(2, 0), {"c", "a", "b", "d"}},
    };
    // Every case starts from a, b, c, d with no reports. Dropping row 1 at y 79 is only 19 pixels
    // from its own centre at 60, so it must report nothing. The cases at y 290 and y -30 expect a
    // drop below the rows or above the list to move the row to the last or first place.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        show(start);
        reported.clear();
        dragRow(c.from, c.ys);
        if (c.expected)
            EXPECT_EQ(reported, std::vector{*c.expected});
        else
            EXPECT_TRUE(reported.empty());
        EXPECT_EQ(list->keys(), c.order);
        // No drag may be left running after a release, including one that reported nothing.
        EXPECT_FALSE(list->isDragging());
    }
}

TEST_F(ReorderableListTest, TheDraggedRowFollowsThePointerWhileTheOthersOpenAGap)
{
    show({"a", "b", "c", "d"});
    const QPoint from = inWindow(list->row("a"), {150, 20});
    QTest::mousePress(window(), Qt::LeftButton, {}, from);
    QTest::mouseMove(window(), from + QPoint(0, 15));
    QTest::mouseMove(window(), inWindow(list, {150, 100}));
    test::deliverPostedEvents();
    ASSERT_TRUE(list->isDragging());

    // The pointer went from y 20 to 100, so row a follows it down by 80 pixels. Its centre at 100
    // lies in the third slot, so b and c each move up one row and d stays at 120.
    EXPECT_EQ(list->row("a")->y(), 80);
    EXPECT_EQ(list->row("b")->y(), 0);
    EXPECT_EQ(list->row("c")->y(), 40);
    EXPECT_EQ(list->row("d")->y(), 120);
    const QImage image = test::render(list);
    // Heights 100, 60 and 140 are the middles of a, c and d as they sit now, so the image shows a
    // drawn where it follows the pointer.
    EXPECT_EQ(image.pixel(150, 100), reorderRowColour("a").rgb());
    EXPECT_EQ(image.pixel(150, 60), reorderRowColour("c").rgb());
    EXPECT_EQ(image.pixel(150, 140), reorderRowColour("d").rgb());

    QTest::mouseRelease(window(), Qt::LeftButton, {}, inWindow(list, {150, 100}));
    // Releasing at the same place reports a as moving from index 0 to index 2.
    EXPECT_EQ(reported, (std::vector<std::pair<int, int>>{{0, 2}}));
}

TEST_F(ReorderableListTest, ChildrenThatTakeThePressKeepTheirClicksAndDrags)
{
    QPointer<AppButton> button;
    QPointer<AppTextBox> field;
    // Row a holds a button and row b a text box, both behind a 100-pixel left margin, so x 50 used
    // by dragRow hits the row's own background.
    buildRow = [&](const QString &key) -> ReorderableList::Row {
        auto *row = new ReorderTestRow(reorderRowColour(key));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(100, 2, 2, 2);
        if (key == "a") {
            button = new AppButton(QStringLiteral("Go"), AppButtonStyle::primary);
            layout->addWidget(button);
        } else if (key == "b") {
            field = new AppTextBox;
            field->setText(QStringLiteral("some text"));
            layout->addWidget(field);
        }
        return row;
    };
    show({"a", "b", "c"});
    // The button exists only once show has built the rows, so the spy is made after show.
    QSignalSpy clicks(button.data(), &AppButton::clicked);

    // A plain click on a child inside a row must still reach it.
    QTest::mouseClick(window(), Qt::LeftButton, {}, inWindow(button, button->rect().center()));
    EXPECT_EQ(clicks.count(), 1);

    // Dragging across the field selects its text instead of lifting the row.
    auto *editor = qobject_cast<QLineEdit *>(field->editor());
    // The drag starts 2 pixels into the line edit at its middle height and ends 150 pixels right
    // and 50 down.
    const QPoint fieldStart = inWindow(editor, {2, editor->height() / 2});
    drag(fieldStart, {fieldStart + QPoint(150, 50)});
    EXPECT_TRUE(editor->hasSelectedText());

    // A drag that starts on the button does not lift its row either.
    const QPoint onButton = inWindow(button, button->rect().center());
    // The click count staying at 1 shows this drag neither lifted the row nor counted as a click.
    drag(onButton, {onButton + QPoint(0, 60)});
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(clicks.count(), 1);

    // The row's background beside them does.
    dragRow(0, {dropYForGap(0, 3)});
    // Row a taken at x 50 and dropped at gap 3 lands at index 2.
    EXPECT_EQ(reported, (std::vector<std::pair<int, int>>{{0, 2}}));
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(ReorderableListTest, ARowWithAHandleIsLiftedOnlyByIt)
{
    // The handle is a QLabel over the row's left 30 pixels. Returning {row, handle} makes it the
    // only part that lifts the row.
    buildRow = [](const QString &key) -> ReorderableList::Row {
        auto *row = new ReorderTestRow(reorderRowColour(key));
        auto *handle = new QLabel(QStringLiteral("="), row);
        handle->setGeometry(0, 0, 30, reorderRowHeight);
        return {row, handle};
    };
    show({"a", "b", "c"});

    // dragRow presses at x 50, outside the handle, so nothing moves.
    dragRow(0, {dropYForGap(0, 3)});
    EXPECT_TRUE(reported.empty());

    const QPoint onHandle = inWindow(list->row("a"), {15, 20});
    // A press at x 15, inside the handle, dropped at gap 3 moves a to index 2.
    drag(onHandle, {inWindow(list, {15, dropYForGap(0, 3)})});
    EXPECT_EQ(reported, (std::vector<std::pair<int, int>>{{0, 2}}));
}

TEST_F(ReorderableListTest, RowsStayWithTheirKeysThroughReordersAndRemovals)
{
    buildRow = [](const QString &key) -> ReorderableList::Row {
        auto *row = new ReorderTestRow(reorderRowColour(key));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(100, 2, 2, 2);
        auto *field = new AppTextBox;
        field->setObjectName(key);
        layout->addWidget(field);
        return row;
    };
    show({"a", "b", "c"});
    ASSERT_EQ(built, 3);
    // QPointers keep the row widgets, so identity and deletion can be checked across the later
    // changes.
    const QPointer<QWidget> a = list->row("a");
    const QPointer<QWidget> b = list->row("b");
    QPointer<QWidget> c = list->row("c");
    auto *bField = b->findChild<AppTextBox *>();
    bField->setText(QStringLiteral("typed into b"));
    // The typed text and focus in b's field are checked after each change, so a rebuilt row would
    // show up as lost text or focus.
    bField->editor()->setFocus();
    ASSERT_TRUE(bField->editor()->hasFocus());

    dragRow(1, {dropYForGap(1, 0)});
    ASSERT_EQ(list->keys(), (QStringList{"b", "a", "c"}));
    EXPECT_EQ(list->row("a"), a);
    EXPECT_EQ(list->row("b"), b);
    EXPECT_EQ(list->row("c"), c);
    EXPECT_EQ(b->y(), 0);
    EXPECT_EQ(a->y(), reorderRowHeight);
    EXPECT_EQ(bField->text(), QStringLiteral("typed into b"));
    EXPECT_TRUE(bField->editor()->hasFocus());

    // Leaving a out deletes its row, and c moves up to y 40 with b untouched.
    show({"b", "c"});
    EXPECT_TRUE(a.isNull());
    EXPECT_EQ(list->row("b"), b);
    EXPECT_EQ(list->row("c"), c);
    EXPECT_EQ(c->y(), reorderRowHeight);
    EXPECT_EQ(bField->text(), QStringLiteral("typed into b"));
    EXPECT_TRUE(bField->editor()->hasFocus());

    // A key that comes back gets a new row, the fourth build, with an empty field.
    show({"b", "c", "a"});
    EXPECT_EQ(built, 4);
    EXPECT_NE(list->row("a"), nullptr);
    EXPECT_TRUE(list->row("a")->findChild<AppTextBox *>()->text().isEmpty());
}

TEST_F(ReorderableListTest, ARowHeldAtTheBottomEdgeScrollsTheListToItsEnd)
{
    QStringList keys;
    for (int i = 0; i < 20; ++i)
        keys.append(QString::number(i));
    // Twenty rows of 40 pixels are 800 pixels in a 300-pixel window, so the scroll area gets a
    // range; the test waits until it exists.
    show(keys);
    QScrollBar *bar = list->scrollArea()->verticalScrollBar();
    test::waitUntil([&] { return bar->maximum() > 0; });

    const QPoint from = inWindow(list->row("0"), {150, 20});
    // The pointer stays 5 pixels above the list's bottom edge with no further moves, so the list
    // must keep scrolling on its own until the bar reaches its maximum.
    const QPoint edge = inWindow(list, {150, list->height() - 5});
    QTest::mousePress(window(), Qt::LeftButton, {}, from);
    QTest::mouseMove(window(), from + QPoint(0, 15));
    QTest::mouseMove(window(), edge);
    test::waitUntil([&] { return bar->value() == bar->maximum(); });
    QTest::mouseRelease(window(), Qt::LeftButton, {}, edge);

    // Releasing there drops row 0 after all the others, at index 19.
    EXPECT_EQ(reported, (std::vector<std::pair<int, int>>{{0, 19}}));
    EXPECT_EQ(list->keys().last(), QStringLiteral("0"));
}

} // namespace
