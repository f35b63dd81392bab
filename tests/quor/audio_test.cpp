/*
 * Tests the engine's audio-input API against a simulated engine: listing and choosing an input,
 * enabling channels, the level and signal streams the engine feeds, and how a chosen input that is
 * unplugged or stored unreadably shows up in the engine status. The Audio fixture sets the
 * two-channel synthetic input with both channels enabled before and after each test, so every test
 * starts from that record. ChosenAudioInput owns its store folder instead, starts and restarts the
 * engine itself, and plugs a second input in and out through the engine controls. sameConfig
 * stands in for equality because records compare their channel lists by identity.
 */
#include "own_store_folder.h"
#include "quor/api/app_events.h"
#include "quor/api/audio.h"
#include "quor/api/audio_levels.h"
#include "quor/api/engine_status.h"
#include "quor/api/initialize.h"
#include "quor/api/signal_data.h"
#include "simulation_test_support.h"
#include "support/engine_test.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Id of the only input the simulated engine lists on its own; the last stored-state case expects
// it as the current id when the whole audio section is unusable.
const QString syntheticId = QStringLiteral("synthetic-input");

// The flags pick which of Left and Right are enabled, so synthetic(true, false) is the record the
// engine should report after channel 1 is disabled.
AudioConfig synthetic(bool left = true, bool right = true)
{
    return AudioConfig(syntheticId,
                       QStringLiteral("Synthetic Input"),
                       {Channel(QStringLiteral("Left"), left),
                        Channel(QStringLiteral("Right"), right)});
}

// Plain records compare their lists by identity; this compares what they hold.
bool sameConfig(const AudioConfig &a, const AudioConfig &b)
{
    // Comparing the channel counts first keeps the indexed loop below inside both lists.
    if (a.id() != b.id() || a.name() != b.name() || a.channels().size() != b.channels().size())
        return false;
    for (qsizetype i = 0; i < a.channels().size(); ++i) {
        if (a.channels()[i].name() != b.channels()[i].name()
            || a.channels()[i].enabled() != b.channels()[i].enabled())
            return false;
    }
    return true;
}

// Orders the bands high to low so callers can loop over them or compare them with a vector of four
// zeros.
std::vector<double> bands(const FourBandEq &eq)
{
    return {eq.high(), eq.midHigh(), eq.midLow(), eq.low()};
}

class Audio : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        test::await(setAudioDevice(synthetic()));
    }

    // Resets the input even when a test renamed it or disabled channels, so the next test finds
    // the record SetUp expects.
    void TearDown() override { test::await(setAudioDevice(synthetic())); }
};

TEST_F(Audio, TheSyntheticInputIsListedAndCurrent)
{
    const QList<AudioConfig> devices = test::await(audioDeviceList());
    ASSERT_EQ(devices.size(), 1);
    EXPECT_TRUE(sameConfig(devices[0], synthetic()));
    EXPECT_TRUE(sameConfig(test::await(audioDevice()), synthetic()));
    // Shows why sameConfig exists: two records built alike are unequal under operator==.
    EXPECT_NE(synthetic(), synthetic()) << "channel lists compare by identity";
}

TEST_F(Audio, DeviceAndChannelChangesAreKept)
{
    // Channels count from 0, so this disables Right.
    test::await(setChannelEnabled(1, false));
    EXPECT_TRUE(sameConfig(test::await(audioDevice()), synthetic(true, false)));
    EXPECT_TRUE(sameConfig(test::await(audioDeviceList())[0], synthetic(true, false)))
        << "the list shows the current device as it is set";

    // The engine keeps the record passed, names included.
    const AudioConfig renamed(syntheticId,
                              QStringLiteral("Entrée « synthétique » ✨"),
                              {Channel(QStringLiteral("Gauche"), false), Channel(QString(), true)});
    test::await(setAudioDevice(renamed));
    EXPECT_TRUE(sameConfig(test::await(audioDevice()), renamed));

    struct Case
    {
        const char *name;
        QFuture<void> call;
        const char *failure;
    };
    // Each call is started as the array is built, in order; the expected messages name the renamed
    // input, so they depend on setAudioDevice(renamed) having completed above.
    const Case cases[] = {
        {"unknown device",
         setAudioDevice(AudioConfig(QStringLiteral("usb-mic"), QStringLiteral("USB"), {})),
         "no audio input has the id usb-mic"},
        {"wrong channel count",
         setAudioDevice(AudioConfig(syntheticId, QStringLiteral("S"), {Channel("Mono", true)})),
         "the audio input Entrée « synthétique » ✨ has 2 channels, not 1"},
        {"channel out of range",
         setChannelEnabled(2, false),
         "the audio input Entrée « synthétique » ✨ has no channel 2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(test::engineFailureMessage(c.call).toStdString(), c.failure);
    }
    // None of the failed calls changed the record that was set.
    EXPECT_TRUE(sameConfig(test::await(audioDevice()), renamed));
}

TEST_F(Audio, LevelsCoverEveryChannelAndSilenceTheDisabledOnes)
{
    test::await(setChannelEnabled(1, false));
    test::Recorder<AudioLevels> levels(createLevelsStream());
    // Early reports may predate disabling channel 1, so this waits for at least 20 reports and for
    // channel 1 to read -96.0, the value the test expects for a disabled channel.
    test::waitUntil([&] {
        return levels.items().size() >= 20 && levels.items().last().levels().value(1) == -96.0;
    });
    const AudioLevels &last = levels.items().last();
    ASSERT_EQ(last.levels().size(), 2);
    ASSERT_EQ(last.secondaryLevels().size(), 2);
    // Only the last ten reports are checked, and only on channel 0; the secondary level must never
    // be below the primary one.
    for (const AudioLevels &item : levels.items().mid(levels.items().size() - 10)) {
        EXPECT_GT(item.levels()[0], -60.0);
        EXPECT_LE(item.levels()[0], 0.0);
        EXPECT_GE(item.secondaryLevels()[0], item.levels()[0]) << "the held peak";
    }

    // Cancelling the first recorder before opening a second checks that the engine keeps feeding a
    // new stream after an earlier one ends.
    levels.cancel();
    // A second stream is fed as well.
    test::Recorder<AudioLevels> again(createLevelsStream());
    again.waitFor(3);
    EXPECT_TRUE(again.errors().isEmpty());
}

TEST_F(Audio, SignalFramesCountUpAndBeatAt120Bpm)
{
    test::Recorder<SignalData> frames(createSignalStream());
    frames.waitFor(200);
    const QList<SignalData> items = frames.items();
    QList<quint64> beatFrames;
    QList<quint64> downbeatFrames;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const SignalData &frame = items[i];
        if (i > 0) {
            // Counters must rise by exactly one between neighbouring frames, so no frame is
            // dropped or repeated.
            ASSERT_EQ(frame.counter(), items[i - 1].counter() + 1);
        }
        if (!frame.beats().isEmpty())
            beatFrames.append(frame.counter());
        if (!frame.downbeats().isEmpty()) {
            downbeatFrames.append(frame.counter());
            EXPECT_FALSE(frame.beats().isEmpty()) << "a downbeat is a beat";
        }
        for (const FourBandEq &eq : {frame.instant(),
                                     frame.average1(),
                                     frame.average2(),
                                     frame.average3(),
                                     frame.average4(),
                                     frame.average5()}) {
            for (double band : bands(eq))
                EXPECT_TRUE(std::isfinite(band) && band >= 0);
        }
        // The reference bands stay above zero in every frame; the silent-signal test below checks
        // the same after all channels are off.
        for (double band : bands(frame.reference()))
            ASSERT_GT(band, 0.0);
    }
    // 60 frames a second at 120 beats a minute: a beat every 30 frames, a bar every 4 beats.
    ASSERT_GE(beatFrames.size(), 6);
    for (qsizetype i = 1; i < beatFrames.size(); ++i)
        EXPECT_EQ(beatFrames[i] - beatFrames[i - 1], 30u);
    // With a beat every 30 frames, 200 frames hold six or seven beats, and a downbeat every 120
    // frames gives at least one.
    ASSERT_GE(downbeatFrames.size(), 1);
    for (qsizetype i = 1; i < downbeatFrames.size(); ++i)
        EXPECT_EQ(downbeatFrames[i] - downbeatFrames[i - 1], 120u);
}

TEST_F(Audio, SignalFallsSilentWithoutAnEnabledChannel)
{
    test::Recorder<SignalData> frames(createSignalStream());
    frames.waitFor(1);
    test::await(setChannelEnabled(0, false));
    test::await(setChannelEnabled(1, false));
    // Frames analysed before the change may still be on their way.
    const auto silentRun = [&frames] {
        qsizetype run = 0;
        for (const SignalData &frame : frames.items()) {
            const bool silent = frame.beats().isEmpty()
                                && bands(frame.instant()) == std::vector<double>(4, 0.0);
            run = silent ? run + 1 : 0;
        }
        return run;
    };
    // More than 60 silent frames in a row is over a second at 60 frames a second.
    test::waitUntil([&] { return silentRun() > 60; });
    // Even with no channel enabled the reference bands stay positive.
    for (double band : bands(frames.items().last().reference()))
        EXPECT_GT(band, 0.0);
}

TEST_F(Audio, EngineShutdownEndsTheSimulatedStreams)
{
    test::Recorder<SignalData> frames(createSignalStream());
    test::Recorder<AudioLevels> levels(createLevelsStream());
    frames.waitFor(1);
    levels.waitFor(1);
    // Shutting down must end both streams through their done state; only the signal stream is
    // checked for errors.
    test::await(shutdownEngine());
    test::waitUntil([&] { return frames.done() && levels.done(); });
    EXPECT_TRUE(frames.errors().isEmpty());
    // The engine is started again so the fixture's TearDown can set the device on a running
    // engine.
    test::await(initializeEngine());
}

// The engine started again on a store whose chosen input is one that is plugged in and out.
class ChosenAudioInput : public test::OwnStoreFolder
{
protected:
    // The id the engine controls add and remove; the stored states in the second test name the
    // same id.
    static constexpr char usbId[] = "usb-interface";

    // Removes the input in case a test left it plugged in, before the store folder is torn down.
    void TearDown() override
    {
        test::EngineControls::get().audioRemoveDevice(usbId);
        OwnStoreFolder::TearDown();
    }

    static void plugIn() { test::EngineControls::get().audioAddDevice(usbId, "USB Interface", 2); }
    static void unplug() { test::EngineControls::get().audioRemoveDevice(usbId); }
    static EngineStatus status() { return test::await(getEngineStatus()); }
};

TEST_F(ChosenAudioInput, AMissingChosenInputIsReportedInTheStatusUntilAnInputIsThere)
{
    plugIn();
    startWith(std::nullopt);
    // The plugged-in input is expected last in the list, after the synthetic one.
    const AudioConfig usb = test::await(audioDeviceList()).last();
    ASSERT_EQ(usb.id(), QString::fromLatin1(usbId));
    test::await(setAudioDevice(usb));
    unplug();
    // After a restart with the chosen input missing, the status reports AudioDeviceNotFound while
    // the stored choice is still returned.
    restart();
    const EngineStatus running = EngineStatus_Running();
    const EngineStatus missing = EngineStatus_Error(EngineError_AudioDeviceNotFound());
    EXPECT_EQ(status(), missing);
    EXPECT_TRUE(sameConfig(test::await(audioDevice()), usb)) << "the choice is kept";

    test::Recorder<AppEvent> events(createAppEventStream());
    // Once this is answered the engine has the stream.
    EXPECT_EQ(status(), missing);
    plugIn();
    EXPECT_EQ(status(), running);
    // Unplugged while the engine runs; then another input is chosen.
    unplug();
    EXPECT_EQ(status(), missing);
    test::await(setAudioDevice(synthetic()));
    EXPECT_EQ(status(), running);
    plugIn();
    unplug();
    EXPECT_EQ(status(), running) << "an input not chosen comes and goes unseen";
    // Choosing another input that is there leaves the status, yet tells the app, which names the
    // chosen input; choosing the same one again tells nothing.
    plugIn();
    test::await(setAudioDevice(usb));
    test::await(setAudioDevice(usb));
    unplug();
    const auto changed = [](const EngineStatus &to) {
        return AppEvent(AppEvent_EngineStatusChanged(to));
    };
    // The five expected events follow the steps above: replug gives running, unplug gives missing,
    // choosing synthetic gives running, the plug and unplug of an unchosen input give nothing,
    // choosing usb gives running again though the status is unchanged, the repeat choice gives
    // nothing, and the last unplug gives missing.
    test::waitUntil([&] { return events.items().count(changed(missing)) == 2; });
    EXPECT_EQ(events.items(),
              (QList<AppEvent>{changed(running),
                               changed(missing),
                               changed(running),
                               changed(running),
                               changed(missing)}));
}

// A stored choice that cannot be read stands for no input in use. The inputs are still listed,
// and the one the user chooses replaces it for good; the file as it was is kept beside the store.
TEST_F(ChosenAudioInput, AChoiceThatCannotBeReadIsNoInputUntilOneIsChosen)
{
    // Each case is a stored state whose audio choice cannot be used, paired with the id the engine
    // should then report: empty for an unreadable choice, the synthetic id when the section as a
    // whole is unreadable.
    struct Case
    {
        const char *name;
        QByteArray state;
        QString current;
    };
    const Case cases[] = {
        {"the choice is a text", R"({"audio": {"device": "usb-interface"}})", QString()},
        {"its id is a number",
         R"({"audio": {"device": {"id": 3, "name": "USB Interface", "channels": []}}})",
         QString()},
        {"a channel without its flag",
         R"({"audio": {"device": {"id": "usb-interface", "name": "USB Interface",
                                  "channels": [{"name": "1"}]}}})",
         QString()},
        // As if none was ever chosen.
        {"the whole section is a list", R"({"audio": ["usb-interface"]})", syntheticId},
    };
    plugIn();
    // Each pass starts the engine on its state, expects one set-aside file, chooses the USB input
    // and restarts; the choice must survive the restart with the status running and still one
    // set-aside file.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startWith(c.state);
        EXPECT_EQ(test::await(audioDevice()).id(), c.current);
        EXPECT_EQ(setAside().size(), 1);
        const QList<AudioConfig> listed = test::await(audioDeviceList());
        // The synthetic input and the plugged-in USB input, the latter last.
        ASSERT_EQ(listed.size(), 2);
        test::await(setAudioDevice(listed.last()));
        restart();
        EXPECT_TRUE(sameConfig(test::await(audioDevice()), listed.last()));
        EXPECT_EQ(status(), EngineStatus(EngineStatus_Running()));
        EXPECT_EQ(setAside().size(), 1);
    }
}

} // namespace
