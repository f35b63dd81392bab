/*
 * Checks that PickList, given a new entry list, reuses the row widgets of the entries that stay,
 * deletes the rows of entries that left and lays every row out at its entry's index. It also
 * checks that a tick survives the change and that a tap reports the row's current index. The
 * helpers turn key/name pairs into entries and gather the list's tiles and then its checkboxes
 * into one list of rows.
 */
#include "support/page_window.h"
#include "widgets/app_checkbox.h"
#include "widgets/app_list_tile.h"
#include "widgets/pick_list.h"

#include <QLayout>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Mode = PickList::Mode;

// Plain C strings, so the cases table can be written as brace literals; entries() converts them.
struct Row
{
    const char *key;
    const char *name;
};

// Keeps the order of the rows and decodes both key and name as UTF-8.
QList<PickList::Entry> entries(const QList<Row> &rows)
{
    QList<PickList::Entry> list;
    for (const Row &row : rows)
        list.append({.key = QString::fromUtf8(row.key), .name = QString::fromUtf8(row.name)});
    return list;
}

QList<QWidget *> rowsOf(const PickList &list)
{
    QList<QWidget *> rows;
    for (AppListTile *tile : list.tiles())
        rows.append(tile);
    for (AppCheckbox *checkbox : list.checkboxes())
        rows.append(checkbox);
    return rows;
}

// Entries set again keep the row of every entry whose key and name stay, ticked as the user left
// it, and place every row where its entry is; a tap reports the row's place now.
TEST(PickListTest, SettingEntriesAgainKeepsTheRowsThatStay)
{
    // The keyed cases show that a row follows key and name together: in "a name under another
    // key", Pad under key 2 keeps the old row at index 1, while Pad under key 3 gets a new row.
    const struct
    {
        const char *what;
        Mode mode;
        QList<Row> before;
        QList<Row> after;
        // For each row after, the row before that it is, or -1 for a new one.
        QList<qsizetype> from;
    } cases[] = {
        {"a row arrives first",
         Mode::tickAnyAsListRows,
         {{"2", "Pad"}, {"3", "Keys"}},
         {{"1", "Foot"}, {"2", "Pad"}, {"3", "Keys"}},
         {-1, 0, 1}},
        {"a row leaves",
         Mode::tickAny,
         {{"", "A"}, {"", "B"}, {"", "C"}},
         {{"", "A"}, {"", "C"}},
         {0, 2}},
        {"a name under another key is another row",
         Mode::tickAnyAsListRows,
         {{"1", "Pad"}, {"2", "Pad"}},
         {{"2", "Pad"}, {"3", "Pad"}},
         {1, -1}},
        {"rows swap", Mode::chooseOne, {{"", "A"}, {"", "B"}}, {{"", "B"}, {"", "A"}}, {1, 0}},
        {"a row arrives between",
         Mode::chooseOne,
         {{"", "A"}, {"", "C"}},
         {{"", "A"}, {"", "B"}, {"", "C"}},
         {0, -1, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PickList list(c.mode);
        list.resize(300, 400);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        list.setEntries(entries(c.before));
        // A QPointer turns null once its widget is deleted, and the last loop uses that to tell
        // removed rows from kept ones.
        QList<QPointer<QWidget>> before;
        for (QWidget *row : rowsOf(list))
            before.append(row);
        // Every checkbox is ticked before the change, so a kept checkbox must still read true and
        // a new one false.
        for (AppCheckbox *checkbox : list.checkboxes())
            checkbox->setValue(true);

        list.setEntries(entries(c.after));
        const QList<QWidget *> after = rowsOf(list);
        ASSERT_EQ(after.size(), c.after.size());
        // The rows must be clickable before the clicks below can reach them.
        test::PageWindow::waitUntilClickable(after);
        // The spy starts after the change, and each tap is taken off the spy, so it holds exactly
        // one tap per click.
        QSignalSpy taps(&list, &PickList::tapped);
        for (qsizetype index = 0; index < after.size(); ++index) {
            SCOPED_TRACE(index);
            QWidget *row = after.at(index);
            const qsizetype from = c.from.at(index);
            if (from >= 0) {
                // In "a row arrives first", for example, after[1] must be the same widget as
                // before[0] and sit at layout index 1.
                EXPECT_EQ(row, before.at(from).data()) << "kept";
            } else {
                EXPECT_FALSE(before.contains(row)) << "new";
            }
            EXPECT_EQ(row->parentWidget()->layout()->indexOf(row), index) << "in its place";
            if (c.mode == Mode::chooseOne) {
                QTest::mouseClick(row, Qt::LeftButton);
                ASSERT_EQ(taps.size(), 1);
                EXPECT_EQ(taps.takeFirst().at(0).value<qsizetype>(), index);
            } else {
                EXPECT_EQ(static_cast<AppCheckbox *>(row)->value(), from >= 0) << "tick kept";
            }
        }
        // In "a row leaves", from is {0, 2}, so before[1] alone must now be null.
        for (qsizetype index = 0; index < before.size(); ++index)
            EXPECT_EQ(before.at(index).isNull(), !c.from.contains(index))
                << "only a row that left goes";
    }
}

} // namespace
