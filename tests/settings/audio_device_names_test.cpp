/*
 * Parameterised test that gives the engine's "studio" audio device each of the hostile names in
 * turn and checks the audio settings page. The drop-down and its menu entry must stay within the
 * page and window widths. Choosing the entry by its exact label must make studio the current
 * device with its two channels. The engine must report the same name, and the window must not
 * change size. TearDown closes the page first, then gives studio back its usual name and four
 * channels.
 */
#include "l10n/app_localizations.h"
#include "pages/settings/audio.h"
#include "pages/settings/channel_levels.h"
#include "support/await.h"
#include "support/engine_test.h"
#include "support/hostile_names.h"
#include "support/page_window.h"
#include "widgets/app_drop_down.h"
#include "widgets/app_toggle.h"

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Selected before and after each run, so studio is never the current device when the page opens.
const AudioConfig audioNamesSynthetic(QStringLiteral("synthetic-input"),
                                      QStringLiteral("Synthetic Input"),
                                      {Channel(QStringLiteral("Left"), true),
                                       Channel(QStringLiteral("Right"), true)});

// The system names its audio devices as it likes. The stand-in cannot forget a device, so the
// test renames the one another test adds and gives it its usual name back.
class AudioDeviceNamesTest :
    public test::EngineTest,
    public testing::WithParamInterface<test::HostileName>
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
        test::await(setAudioDevice(audioNamesSynthetic));
        // The name is passed as UTF-8 with two channels, reusing the id "studio" that another test
        // adds.
        test::EngineControls::get().audioAddDevice(
            "studio", GetParam().text.toUtf8().constData(), 2);
    }

    void TearDown() override
    {
        // The page is closed before the engine device is changed back.
        window.reset();
        test::await(setAudioDevice(audioNamesSynthetic));
        test::EngineControls::get().audioAddDevice("studio", "Studio Interface", 4);
    }

    std::unique_ptr<test::PageWindow> window;
};

TEST_P(AudioDeviceNamesTest, TheDeviceDropDownKeepsItsWidthAndChoosesTheDeviceByItsName)
{
    const QString name = GetParam().text;
    auto *page = new Audio;
    window = std::make_unique<test::PageWindow>(page);
    const QSize windowSize = window->window()->size();
    // Two devices means both the synthetic input and studio are listed.
    test::waitUntil([&] { return page->currentDevice() && page->devices().size() >= 2; });
    test::deliverPostedEvents();
    AppDropDown *dropDown = page->deviceDropDown();
    EXPECT_LE(dropDown->width(), page->width());

    test::PageWindow::waitUntilClickable({dropDown->button()});
    test::PageWindow::click(dropDown->button());
    ASSERT_TRUE(dropDown->isMenuOpen());
    // A name that is not found gives the end position, index items.size(). When menuEntries is as
    // long as items, the assertion below rejects that index.
    const auto item
        = std::find_if(dropDown->items().begin(),
                       dropDown->items().end(),
                       [&name](const AppDropDownItem &entry) { return entry.label == name; });
    // The position in items is used as the position in menuEntries, so both lists must be in the
    // same order.
    const qsizetype index = item - dropDown->items().begin();
    ASSERT_LT(index, dropDown->menuEntries().size());
    QWidget *entry = dropDown->menuEntries().at(index);
    EXPECT_LE(entry->width(), window->window()->width());
    test::PageWindow::waitUntilClickable({entry});
    test::PageWindow::click(entry);

    test::waitUntil([&] { return page->currentDevice()->id() == QStringLiteral("studio"); });
    // The two switches are studio's two channels as added in SetUp.
    test::waitUntil([&] { return page->channelLevels()->switches().size() == 2; });
    EXPECT_EQ(test::await(audioDevice()).name(), name);
    test::deliverPostedEvents();
    EXPECT_LE(dropDown->width(), page->width());
    // However long the name, choosing it must leave the window at the size it had before.
    EXPECT_EQ(window->window()->size(), windowSize);
}

// One test case per hostile name, each labelled by hostileNameLabel.
INSTANTIATE_TEST_SUITE_P(Names,
                         AudioDeviceNamesTest,
                         testing::ValuesIn(test::hostileNames()),
                         test::hostileNameLabel);

} // namespace
