#include "app_lifecycle.h"
#include "app_services/app_events.h"
#include "l10n/app_localizations.h"
#include "pages/settings/audio.h"
#include "quor/api/audio.h"
#include "quor/own_store_folder.h"
#include "status_widget.h"
#include "support/await.h"
#include "support/engine_test.h"
#include "support/log_capture.h"
#include "support/page_window.h"
#include "support/task.h"
#include "widgets/material_icons.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

TEST(StatusIconTest, EachEngineStatusHasItsIconAndTooltip)
{
    AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
    const AppLocalizations &l10n = AppLocalizations::of();
    using Icon = StatusWidget::StatusIcon;
    struct Case
    {
        const char *name;
        std::optional<EngineStatus> status;
        std::optional<Icon> icon;
    };
    const Case cases[] = {
        {"not known yet", std::nullopt, std::nullopt},
        {"running", EngineStatus_Running(), std::nullopt},
        {"stopped", EngineStatus_Stopped(), Icon{MaterialIcons::pause, std::nullopt}},
        {"device missing",
         EngineStatus_Error(EngineError_AudioDeviceNotFound()),
         Icon{MaterialIcons::powerOff, QStringLiteral("Audio device not connected.")}},
        {"unexpected",
         EngineStatus_Error(EngineError_Unexpected(QStringLiteral("DSP overload"))),
         Icon{MaterialIcons::warning, QStringLiteral("DSP overload")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StatusWidget::statusIcon(c.status, l10n), c.icon) << c.name;
}

// The status panel under an events provider fed by the test, reading the device from the
// stand-in engine.
class Status : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        controller = std::make_shared<quor::StreamController<AppEvent>>();
    }

    void TearDown() override { AppLocalizations::setCurrent(QLocale(QStringLiteral("en"))); }

    void build()
    {
        status = new StatusWidget(new QWidget);
        events = std::make_unique<AppEvents>(status,
                                             [this] { return quor::Stream<AppEvent>(controller); });
        events->resize(600, 400);
    }

    static void scriptDevice(const char *name)
    {
        test::scriptReply("audio__audio_device",
                          QStringLiteral(R"([0, ["mic", "%1", []]])")
                              .arg(QString::fromUtf8(name))
                              .toUtf8()
                              .constData());
    }

    std::shared_ptr<quor::StreamController<AppEvent>> controller;
    std::unique_ptr<AppEvents> events;
    StatusWidget *status = nullptr;
};

TEST_F(Status, ShowsInitializingInEveryLanguageUntilTheDeviceIsRead)
{
    AppLocalizations::setCurrent(QLocale(QStringLiteral("fr")));
    test::EngineControls::get().holdReplies(true);
    build();
    QCoreApplication::processEvents();
    EXPECT_EQ(status->deviceText(), QStringLiteral("Initializing..."));
    scriptDevice("Studio Mic");
    test::EngineControls::get().holdReplies(false);
    test::waitUntil([&] { return status->audioDevice().has_value(); });
    // The held reply was the engine's own; the next event reads the scripted one.
    controller->add(AppEvent_SceneChanged(1));
    test::waitUntil([&] { return status->deviceText() == QStringLiteral("Studio Mic"); });
}

TEST_F(Status, EveryEventRereadsTheDevice)
{
    build();
    test::waitUntil([&] { return status->audioDevice().has_value(); });
    scriptDevice("Interface A");
    controller->add(AppEvent_FixtureDeviceHealthChanged(QStringLiteral("lamp")));
    test::waitUntil([&] { return status->deviceText() == QStringLiteral("Interface A"); });
    scriptDevice("Interface B");
    controller->add(AppEvent_SceneChanged(4));
    test::waitUntil([&] { return status->deviceText() == QStringLiteral("Interface B"); });
}

TEST_F(Status, StatusChangesShowAndRemoveTheIcon)
{
    build();
    test::waitUntil([&] { return status->engineStatus().has_value(); });
    controller->add(AppEvent_EngineStatusChanged(
        EngineStatus_Error(EngineError_Unexpected(QStringLiteral("DSP overload")))));
    test::waitUntil([&] { return status->shownIcon() == MaterialIcons::warning; });
    EXPECT_EQ(status->shownTooltip(), QStringLiteral("DSP overload"));

    controller->add(AppEvent_EngineStatusChanged(EngineStatus_Stopped()));
    test::waitUntil([&] { return status->shownIcon() == MaterialIcons::pause; });
    EXPECT_EQ(status->shownTooltip(), std::nullopt);

    controller->add(AppEvent_EngineStatusChanged(EngineStatus_Running()));
    test::waitUntil([&] { return !status->shownIcon().has_value(); });
}

TEST_F(Status, TheStatusReadAtStartIsShown)
{
    test::scriptReply("engine_status__get_engine_status", "[0, [2, [0]]]");
    build();
    test::waitUntil([&] { return status->shownIcon() == MaterialIcons::powerOff; });
    EXPECT_EQ(status->shownTooltip(), QStringLiteral("Audio device not connected."));
}

// The panel goes while its reads of the device and the engine status are unanswered; their
// replies arrive after it and are dropped without a failure.
TEST_F(Status, RepliesArrivingAfterThePanelHasGoneAreDropped)
{
    test::LogCapture log;
    test::EngineControls::get().holdReplies(true);
    build();
    QCoreApplication::processEvents();
    ASSERT_FALSE(status->audioDevice().has_value());
    ASSERT_FALSE(status->engineStatus().has_value());
    events.reset();
    test::EngineControls::get().holdReplies(false);
    test::awaitPostedReplies();
    test::deliverPostedEvents();
    EXPECT_EQ(log.countAtLeast(Level::WARNING), 0);
}

TEST_F(Status, ThePanelSitsInTheBottomLeftCorner)
{
    build();
    events->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(events.get()));
    EXPECT_EQ(status->panel()->geometry(), QRect(20, 400 - 20 - 60, 250, 60));
    events->resize(500, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(status->panel()->geometry(), QRect(20, 300 - 20 - 60, 250, 60));
}

// The panel in the shell's stack over the engine, started on a store it cannot read: each
// opening of the store logs that failure.
class StatusAtShutdown : public test::OwnStoreFolder
{};

TEST_F(StatusAtShutdown, NothingOpensTheStoreAgainOnceTheEngineIsToldToShutDown)
{
    test::LogCapture log;
    const auto storeFailures = [&log] {
        return std::count_if(log.records.begin(), log.records.end(), [](const LogRecord &r) {
            return r.loggerName == u"quor.state" && r.message.contains(u"could not be read");
        });
    };
    startWith(std::nullopt);
    // A folder in the state file's place cannot be read.
    blockSaves();
    restart();
    auto *status = new StatusWidget(new QWidget);
    AppLifecycle lifecycle(new AppEvents(status));
    test::waitUntil([&] { return status->engineStatus() && status->audioDevice(); });
    test::waitUntil([&] { return storeFailures() == 1; });

    test::awaitTask(lifecycle.handleExitRequest());
    // The engine's own "stopped" event has reached the panel.
    test::waitUntil([&] { return status->shownIcon() == MaterialIcons::pause; });
    // A read that event started has run once a later call is answered, and what it logged has
    // arrived once a later record has.
    test::await(getEngineStatus());
    test::EngineControls::get().emitLog("INFO", "kelvora.status_test", "after the shutdown");
    test::waitUntil(
        [&] { return log.contains(Level::INFO, QStringLiteral("after the shutdown")); });
    EXPECT_EQ(storeFailures(), 1);
}

// The panel in the shell's stack over the engine, on a store of the test's own, with an input that
// the test plugs in and out.
class StatusOfTheChosenInput : public test::OwnStoreFolder
{
protected:
    static constexpr char usbId[] = "usb-interface";

    void TearDown() override
    {
        test::EngineControls::get().audioRemoveDevice(usbId);
        OwnStoreFolder::TearDown();
    }
};

// The engine was last told to use an input that is not plugged in when it starts.
TEST_F(StatusOfTheChosenInput, ThePanelTellsTheInputIsNotConnectedUntilItIsBack)
{
    test::EngineControls &controls = test::EngineControls::get();
    controls.audioAddDevice(usbId, "USB Interface", 2);
    startWith(std::nullopt);
    test::await(setAudioDevice(test::await(audioDeviceList()).last()));
    controls.audioRemoveDevice(usbId);
    restart();

    auto *status = new StatusWidget(new QWidget);
    const AppEvents events(status);
    test::waitUntil([&] { return status->shownIcon() == MaterialIcons::powerOff; });
    EXPECT_EQ(status->shownTooltip(), QStringLiteral("Audio device not connected."));
    test::waitUntil([&] { return status->audioDevice().has_value(); });
    EXPECT_EQ(status->deviceText(), QStringLiteral("USB Interface"));

    controls.audioAddDevice(usbId, "USB Interface", 2);
    test::waitUntil([&] { return !status->shownIcon().has_value(); });
    EXPECT_EQ(status->deviceText(), QStringLiteral("USB Interface"));
}

// Choosing another input leaves the engine running, and nothing else happens that would have the
// panel read the chosen input again.
TEST_F(StatusOfTheChosenInput, AnInputChosenOnTheAudioPageIsNamedAtOnce)
{
    test::EngineControls::get().audioAddDevice(usbId, "USB Interface", 2);
    startWith(std::nullopt);
    auto *status = new StatusWidget(new QWidget);
    const AppEvents events(status);
    test::waitUntil([&] { return status->deviceText() == QStringLiteral("Synthetic Input"); });

    auto *page = new Audio;
    const test::PageWindow window(page);
    test::waitUntil([&] { return page->devices().size() == 2; });
    test::PageWindow::choose(page->deviceDropDown(), QStringLiteral("USB Interface"));
    EXPECT_NO_THROW(test::waitUntil([&] {
        return status->deviceText() == QStringLiteral("USB Interface");
    })) << "the panel still names "
        << status->deviceText().toStdString();
    EXPECT_FALSE(status->shownIcon().has_value());
}

} // namespace
