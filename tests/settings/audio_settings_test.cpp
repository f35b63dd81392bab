/*
 * Tests the audio settings page against the engine test controls. It covers device-list order, the
 * decibel-to-bar mapping, the current device and its channels, and switching devices. It checks
 * channel switches that only change once the engine reads back, meters that follow the engine
 * levels, paint coalescing under a burst of level items, and device names shown as plain text.
 * Each test starts from the two-channel synthetic input in English. open() builds the page and
 * waits until its switches match the current device's channels. TearDown destroys the page before
 * restoring the input.
 */
#include "l10n/app_localizations.h"
#include "pages/settings/audio.h"
#include "pages/settings/channel_levels.h"
#include "support/await.h"
#include "support/engine_test.h"
#include "support/page_window.h"
#include "widgets/app_drop_down.h"
#include "widgets/app_toggle.h"
#include "widgets/channel_meter.h"
#include "widgets/elided_label.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

const AudioConfig syntheticInput(QStringLiteral("synthetic-input"),
                                 QStringLiteral("Synthetic Input"),
                                 {Channel(QStringLiteral("Left"), true),
                                  Channel(QStringLiteral("Right"), true)});

// Counts the paint events a widget receives.
class PaintCounter final : public QObject
{
public:
    // Counting starts as soon as the filter is installed on the widget.
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets the paint event still reach the widget.
        return false;
    }
};

class AudioSettings : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
        test::await(setAudioDevice(syntheticInput));
    }
    void TearDown() override
    {
        audio.reset();
        test::await(setAudioDevice(syntheticInput));
    }

    Audio &open()
    {
        audio = std::make_unique<Audio>();
        audio->resize(800, 500);
        audio->show();
        // The page is ready once it has a current device, a device list, and one switch per
        // channel of that device.
        test::waitUntil([&] {
            return audio->currentDevice() && !audio->devices().isEmpty()
                && audio->channelLevels()->switches().size()
                == audio->currentDevice()->channels().size();
        });
        const QList<AppToggle *> switches = audio->channelLevels()->switches();
        test::PageWindow::waitUntilClickable({switches.begin(), switches.end()});
        return *audio;
    }

    static void choose(Audio &page, const QString &label)
    {
        test::PageWindow::choose(page.deviceDropDown(), label);
    }

    static QStringList shownChannelLabels(const Audio &page)
    {
        QStringList labels;
        // Collects the text of every ElidedLabel under the channel levels, in findChildren order.
        for (ElidedLabel *text : page.channelLevels()->findChildren<ElidedLabel *>())
            labels.append(text->text());
        return labels;
    }

    std::unique_ptr<Audio> audio;
};

TEST_F(AudioSettings, ListsTheDevicesByNameThenIdWithTheCurrentOneKept)
{
    const auto device = [](const char *id, const char *name) {
        return AudioConfig(QString::fromLatin1(id), QString::fromLatin1(name), {});
    };
    const auto ids = [](const QList<AudioConfig> &devices) {
        QStringList all;
        for (const AudioConfig &d : devices)
            all.append(d.id());
        return all;
    };
    // "Line" sorts before "Mic", so c comes first, and the two "Mic" devices follow by id as a
    // then b. The current device a appears only once.
    EXPECT_EQ(
        ids(Audio::audioDeviceList({device("b", "Mic"), device("a", "Mic"), device("c", "Line")},
                                   device("a", "Mic"))),
        (QStringList{"c", "a", "b"}))
        << "same names by id; the current one not repeated";
    // In case-sensitive order "Old Interface", "USB" and "aux" sort as gone, x, y, because
    // capitals come before lower case. The current device is listed even though it is no longer
    // offered.
    EXPECT_EQ(ids(Audio::audioDeviceList({device("x", "USB"), device("y", "aux")},
                                         device("gone", "Old Interface"))),
              (QStringList{"gone", "x", "y"}))
        << "a current device no longer offered is still listed, case-sensitive order";
    EXPECT_EQ(ids(Audio::audioDeviceList({}, std::nullopt)), QStringList{});
}

TEST_F(AudioSettings, MeterLevelsMapDecibelsOntoTheBar)
{
    const struct
    {
        double decibels;
        double level;
    } cases[] = {{3, 100}, {0, 100}, {-30, 50}, {-60, 0}, {-80, 0}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(ChannelLevels::meterLevel(c.decibels), c.level) << c.decibels;
    ChannelLevels levels;
    // Before any level item has arrived, a channel's meter level is 0.
    EXPECT_EQ(levels.channelMeterLevel(0), 0) << "before the first level item";
}

TEST_F(AudioSettings, ShowsTheCurrentDeviceAndItsChannels)
{
    Audio &page = open();
    EXPECT_EQ(page.deviceDropDown()->selection(), QVariant(syntheticInput.id()));
    // Each channel is shown as its 0-based index, a colon and its name.
    EXPECT_EQ(shownChannelLabels(page), (QStringList{"0: Left", "1: Right"}));
    bool headingShown = false;
    for (QLabel *label : page.findChildren<QLabel *>())
        headingShown |= label->text() == QStringLiteral("Channels");
    EXPECT_TRUE(headingShown);
}

TEST_F(AudioSettings, SwitchingTheDeviceShowsItsChannels)
{
    test::EngineControls::get().audioAddDevice("studio", "Studio Interface", 4);
    Audio &page = open();
    AppDropDown *dropDown = page.deviceDropDown();
    // "Studio Interface" sorts before "Synthetic Input", so the synthetic input is last.
    EXPECT_EQ(dropDown->items().last().label, QStringLiteral("Synthetic Input")) << "by name";

    choose(page, QStringLiteral("Studio Interface"));
    test::waitUntil([&] { return page.channelLevels()->switches().size() == 4; });
    EXPECT_EQ(dropDown->selection(), QVariant(QStringLiteral("studio")));
    EXPECT_EQ(shownChannelLabels(page),
              (QStringList{"0: Input 1", "1: Input 2", "2: Input 3", "3: Input 4"}));
    EXPECT_EQ(test::await(audioDevice()).id(), QStringLiteral("studio"));
}

// The switch keeps the engine's view until the device is read again after the call.
TEST_F(AudioSettings, ASwitchCallsTheEngineAndShowsWhatItReadsBack)
{
    Audio &page = open();
    AppToggle *right = page.channelLevels()->switches().at(1);
    ASSERT_TRUE(right->value());

    // Engine replies are held back, so the click alone must not change the switch.
    test::EngineControls::get().holdReplies(true);
    QTest::mouseClick(right, Qt::LeftButton);
    test::deliverPostedEvents();
    EXPECT_TRUE(right->value()) << "still the engine's state";
    test::EngineControls::get().holdReplies(false);
    // Once the replies are released, the device read back turns the right switch off.
    test::waitUntil([&] { return !right->value(); });
    const AudioConfig device = test::await(audioDevice());
    EXPECT_TRUE(device.channels().at(0).enabled());
    EXPECT_FALSE(device.channels().at(1).enabled());

    // A failing call changes nothing on screen and reads nothing again; and as only the first
    // call is made to fail, a second call for the same click would show here.
    test::scriptReply("audio__set_channel_enabled", R"([3, "the device went away"])");
    QTest::mouseClick(right, Qt::LeftButton);
    // The failing reply is awaited and processed before the switch and device are checked.
    test::awaitPostedReplies();
    test::deliverPostedEvents();
    EXPECT_FALSE(right->value());
    EXPECT_FALSE(test::await(audioDevice()).channels().at(1).enabled());
}

TEST_F(AudioSettings, MetersFollowTheEngineLevels)
{
    Audio &page = open();
    QList<ChannelMeter *> meters = page.channelLevels()->meters();
    ASSERT_EQ(meters.size(), 2);
    // Both meters must show levels first, so that a drop to zero below means something.
    test::waitUntil([&] { return meters[0]->level() > 0 && meters[1]->level() > 0; });

    QTest::mouseClick(page.channelLevels()->switches().at(1), Qt::LeftButton);
    // Switching channel 1 off brings its meter to zero.
    test::waitUntil([&] { return meters[1]->level() == 0; });
    EXPECT_GT(meters[0]->level(), 0) << "the channel still on keeps its level";
    EXPECT_EQ(page.channelLevels()->meters(), meters) << "the rows stay, only values change";
}

// However many level items arrive between two frames, each meter paints once for them.
TEST_F(AudioSettings, ABurstOfLevelItemsPaintsEachMeterOnce)
{
    auto &controls = test::EngineControls::get();
    const char *operation = "audio_levels__create_levels_stream";
    // The last sink port is noted before the page opens, so the wait below sees the page's own new
    // levels stream.
    const qint64 previous = controls.lastSinkPort(operation);
    Audio &page = open();
    test::waitUntil([&] { return controls.lastSinkPort(operation) != previous; });
    const qint64 port = controls.lastSinkPort(operation);
    QList<ChannelMeter *> meters = page.channelLevels()->meters();
    test::waitUntil([&] { return meters[0]->level() > 0; });
    test::deliverPostedEvents();

    PaintCounter counter(meters[0]);
    for (int i = 0; i < 500; ++i) {
        // The first value changes on every item, from -59.0 at i = 0 to -9.1 at i = 499, so every
        // item carries a new level.
        const QByteArray item = QByteArray(R"([0, [{"typed": "f32", "values": [)")
            + QByteArray::number(-59.0 + i * 0.1)
            + R"(, -20]}, {"typed": "f32", "values": [0, 0]}]])";
        ASSERT_TRUE(controls.post(port, item.constData()));
    }
    // Posted events are delivered after the first paint. At most three paints in all are allowed
    // for the 500 items.
    test::waitUntil([&] { return counter.paints > 0; });
    test::deliverPostedEvents();
    EXPECT_LE(counter.paints, 3) << "500 items must not queue 500 paints";
    // The burst must not rebuild the meters.
    EXPECT_EQ(page.channelLevels()->meters(), meters);
}

// Names come from the device: shown as they are, never read as markup or a format.
TEST_F(AudioSettings, DeviceNamesAreShownAsPlainText)
{
    // The name mixes markup, quotes, a percent sign and the placeholders %1 and %s.
    const char *name = "<b>Studio</b> \"Main\" 100% %1 %s";
    test::EngineControls::get().audioAddDevice("markup", name, 1);
    Audio &page = open();
    choose(page, QString::fromUtf8(name));
    test::waitUntil([&] { return page.currentDevice()->id() == QStringLiteral("markup"); });
    QString shown;
    // The texts of the drop-down's elided labels are joined, and the name must appear unchanged
    // somewhere in them.
    for (ElidedLabel *label : page.deviceDropDown()->findChildren<ElidedLabel *>())
        shown += label->text();
    EXPECT_TRUE(shown.contains(QString::fromUtf8(name)));
    // Each QLabel in the drop-down must use the plain-text format.
    for (QLabel *label : page.deviceDropDown()->findChildren<QLabel *>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

} // namespace
