/*
 * Tests the Licenses page against collectors each test registers in LicenseRegistry. The fixture
 * clears the registry before and after each test, so no collector carries over; open() builds the
 * page and waits until it has either loaded data or shown an error line. The tests cover package
 * order, the paragraphs and dividers shown for a selected package, a collector that throws, and
 * the back control.
 */
#include "data/license_registry.h"
#include "pages/about/licenses.h"
#include "support/await.h"
#include "widgets/app_list_tile.h"

#include <QAbstractButton>
#include <QFrame>
#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// The registry holds exactly the collectors a test adds.
class LicensesPage : public ::testing::Test
{
protected:
    LicensesPage() { LicenseRegistry::clearCollectors(); }
    ~LicensesPage() override { LicenseRegistry::clearCollectors(); }

    void open()
    {
        page = std::make_unique<Licenses>();
        page->resize(900, 600);
        // Loading completes later; waiting for either outcome lets the failing-collector test
        // return too.
        test::waitUntil([&] { return page->data() || page->errorLine(); });
    }

    QList<QLabel *> paragraphs() const
    {
        // Only direct children, so labels nested deeper in the view are not counted as paragraphs.
        return page->noticesView()->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    }

    std::unique_ptr<Licenses> page;
};

TEST_F(LicensesPage, APackageShowsAllItsNoticesInOrderEachEndingWithADivider)
{
    LicenseRegistry::addCollector([] {
        return QList<NoticesEntry>{
            NoticesEntry({"zlib"}, {{"zlib notice", 0}}),
            NoticesEntry({"Qt", "ICU"}, {{"LGPL", NoticesEntry::centeredLevel}, {"deep", 2}}),
            NoticesEntry({"apple"}, {{"apple notice", 0}}),
            NoticesEntry({"Qt"}, {{"second Qt notice", 1}}),
        };
    });
    open();
    ASSERT_NE(page->data(), nullptr);
    // zlib stays first as the first package collected, the rest sort without regard to case, and
    // Qt is listed once though two entries name it.
    EXPECT_EQ(page->data()->packages(), (QStringList{"zlib", "apple", "ICU", "Qt"}));
    // No package is selected yet, so no notices view exists.
    EXPECT_EQ(page->noticesView(), nullptr);

    const QList<AppListTile *> tiles = page->findChildren<AppListTile *>();
    ASSERT_EQ(tiles.size(), 4);
    // Tile 3 is Qt, whose notices come from the second and fourth entries: LGPL centered, deep at
    // level 2, and second Qt notice at level 1.
    emit tiles[3]->tapped();
    EXPECT_EQ(page->selectedPackageIndex(), 3);
    EXPECT_TRUE(tiles[3]->isSelected());
    EXPECT_FALSE(tiles[0]->isSelected());

    ASSERT_NE(page->noticesView(), nullptr);
    const QList<QLabel *> labels = paragraphs();
    ASSERT_EQ(labels.size(), 3);
    EXPECT_EQ(labels[0]->text(), QStringLiteral("LGPL"));
    EXPECT_TRUE(labels[0]->font().bold());
    EXPECT_EQ(labels[0]->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(labels[1]->text(), QStringLiteral("deep"));
    // Level 2 gives a left margin of 32 and level 1 gives 16, so each level indents by 16.
    EXPECT_EQ(labels[1]->contentsMargins().left(), 32);
    EXPECT_FALSE(labels[1]->font().bold());
    EXPECT_EQ(labels[2]->text(), QStringLiteral("second Qt notice"));
    EXPECT_EQ(labels[2]->contentsMargins().left(), 16);
    // QLabel derives from QFrame, so subtracting the labels leaves the dividers: one after each of
    // Qt's two entries.
    EXPECT_EQ(page->noticesView()
                      ->findChildren<QFrame *>(QString(), Qt::FindDirectChildrenOnly)
                      .size()
                  - labels.size(),
              2);

    // Selecting zlib replaces the view's content with its single paragraph and clears Qt's
    // selection.
    emit tiles[0]->tapped();
    EXPECT_EQ(paragraphs().size(), 1);
    EXPECT_FALSE(tiles[3]->isSelected());
}

TEST_F(LicensesPage, ANoticeThatCannotBeReadShowsWhyInsteadOfWaiting)
{
    LicenseRegistry::addCollector([]() -> QList<NoticesEntry> {
        // The exception must reach the page as its error line, so the page does not wait forever.
        throw std::runtime_error("The asset licenses/a.license.txt could not be read");
    });
    open();
    ASSERT_NE(page->errorLine(), nullptr);
    EXPECT_TRUE(page->errorLine()->text().contains(QStringLiteral("licenses/a.license.txt")));
    EXPECT_EQ(page->data(), nullptr);
}

TEST_F(LicensesPage, BackAsksToReturn)
{
    open();
    QSignalSpy backs(page.get(), &Licenses::backRequested);
    // Every button is clicked, so exactly one of them may ask to return.
    for (QAbstractButton *button : page->findChildren<QAbstractButton *>())
        button->click();
    EXPECT_EQ(backs.size(), 1);
}

} // namespace
