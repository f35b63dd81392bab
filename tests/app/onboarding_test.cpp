/*
 * Tests for the onboarding tutorial: step names and their lookup, the pure rule that advances a
 * step by a snapshot of the engine's state, and the overlay that shows the tutorial card over a
 * window. The overlay reads the engine through a set of callbacks, answered here by
 * OnboardingEngine, whose data the test changes between explicit refresh() ticks. Each test builds
 * the overlay with make(), passing the stored dismissed flag and saved stage. The tutorial reports
 * each step it reaches through the save callback and the shared current-step value, and the card's
 * buttons move it on, dismiss it or close it. Card placement is checked against marked controls
 * and the window size.
 */
#include "app_rail.h"
#include "app_services/onboarding_targets.h"
#include "data/edited_scene.h"
#include "data/settings_request.h"
#include "onboarding_card.h"
#include "onboarding_overlay.h"
#include "onboarding_snapshot.h"
#include "onboarding_tutorial.h"
#include "support/await.h"
#include "widgets/app_button.h"
#include "widgets/app_icon_button.h"
#include "widgets/window_overlay.h"

#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

using Step = OnboardingStep;

TEST(OnboardingStepTest, NamesRoundTripAndUnknownNamesAreNone)
{
    // The loop covers every step only while the enum runs contiguously from zero, with enjoy last.
    for (int i = 0; i <= static_cast<int>(Step::enjoy); ++i) {
        const auto step = static_cast<Step>(i);
        EXPECT_EQ(onboardingStepNamed(QString(name(step))), step);
    }
    // name() gives the bare step name; toString() puts the enum's name in front of it.
    EXPECT_EQ(name(Step::addSceneFixture), QLatin1StringView("addSceneFixture"));
    EXPECT_EQ(toString(Step::fixtureDevice), QStringLiteral("OnboardingStep.fixtureDevice"));
    // Lookup is case-sensitive, and an empty name finds nothing.
    EXPECT_EQ(onboardingStepNamed(QStringLiteral("Welcome")), std::nullopt);
    EXPECT_EQ(onboardingStepNamed(QString()), std::nullopt);
}

struct AdvanceCase
{
    Step step;
    // The four flags are positional; going by the table below, the first lets the scene step move,
    // the second addSceneFixture, the third effectMix and the fourth activateScene.
    OnboardingSnapshot snapshot;
    Step expected;
};

TEST(OnboardingStepTest, AdvancesAtMostOncePerSnapshot)
{
    const OnboardingSnapshot none;
    const OnboardingSnapshot all{true, true, true, true};
    // The first four steps ignore the snapshot even with every flag set, since only the card's
    // button moves them. From scene, all flags reach effectMix and stop there, though the later
    // flags are set too.
    const AdvanceCase cases[] = {
        {Step::welcome, all, Step::welcome},
        {Step::audio, all, Step::audio},
        {Step::fixtureDevice, all, Step::fixtureDevice},
        {Step::fixture, all, Step::fixture},
        {Step::scene, none, Step::scene},
        {Step::scene, {true, false, false, false}, Step::addSceneFixture},
        {Step::scene, all, Step::effectMix},
        {Step::addSceneFixture, {true, false, true, true}, Step::addSceneFixture},
        {Step::addSceneFixture, all, Step::effectMix},
        {Step::effectMix, {true, true, false, true}, Step::effectMix},
        {Step::effectMix, all, Step::activateScene},
        {Step::activateScene, {true, true, true, false}, Step::activateScene},
        {Step::activateScene, all, Step::enjoy},
        {Step::enjoy, all, Step::enjoy},
    };
    for (const AdvanceCase &c : cases)
        EXPECT_EQ(advanceOnboardingStep(c.step, c.snapshot), c.expected)
            << toString(c.step).toStdString();
}

// The engine's data as the fake reads answer it, changed by the test between ticks.
struct OnboardingEngine
{
    QList<FixtureDevice> devices;
    QList<Fixture> fixtures;
    QList<Scene> scenes;
    QString audioId;
    std::optional<qint64> activeId;
    // Makes every read built on answer() fail; readScene still fails on an unknown id whatever
    // this flag is.
    bool fail = false;
    // Counts readScene calls, so a test can see whether a scene was read from the engine.
    int sceneReads = 0;
    // While set, the device read waits for release().
    bool hold = false;
    // The pending device read; it is set only while hold is on and a read has been made.
    std::shared_ptr<QPromise<QList<FixtureDevice>>> held;

    void release()
    {
        // Answers the held read with the devices as they are now, not as they were when the read
        // was made; it needs a held read first.
        held->addResult(devices);
        held->finish();
        // Reset so the next held read makes a new promise.
        held.reset();
    }

    template<class T>
    QFuture<T> answer(T value)
    {
        if (fail)
            return QtFuture::makeExceptionalFuture<T>(
                std::make_exception_ptr(std::runtime_error("engine down")));
        return QtFuture::makeReadyFuture(std::move(value));
    }

    // Every callback captures this, so the engine must outlive any overlay built on these reads.
    OnboardingEngineReads reads()
    {
        OnboardingEngineReads r;
        r.fixtureDevices = [this] {
            if (!hold)
                return answer(devices);
            // Each held call replaces the previous promise; only the latest one can be released.
            held = std::make_shared<QPromise<QList<FixtureDevice>>>();
            held->start();
            return held->future();
        };
        r.fixtures = [this] { return answer(fixtures); };
        r.scenes = [this] {
            // The list read gives only ids and names; the whole scene comes from readScene.
            QList<SceneItem> items;
            for (const Scene &s : scenes)
                items.append(SceneItem(s.id(), s.name()));
            return answer(items);
        };
        // Only the device id comes from the test; the label is fixed.
        r.audioDevice = [this] { return answer(AudioConfig(audioId, QStringLiteral("In"), {})); };
        r.activeSceneId = [this] { return answer(activeId); };
        r.readScene = [this](qint64 id) {
            ++sceneReads;
            for (const Scene &s : scenes) {
                if (s.id() == id)
                    return answer(s);
            }
            return QtFuture::makeExceptionalFuture<Scene>(
                std::make_exception_ptr(std::runtime_error("no such scene")));
        };
        return r;
    }
};

FixtureDevice device()
{
    return FixtureDevice(QStringLiteral("d"),
                         QStringLiteral("Strip"),
                         QStringLiteral("WLED"),
                         30,
                         60,
                         1.0,
                         FixtureHealth{},
                         QString());
}

Fixture fixture()
{
    return Fixture(QStringLiteral("f"), QStringLiteral("Desk"), 30, 1, {});
}

Scene scene(qint64 id, bool withFixture, bool withMix)
{
    // Both maps are keyed by the id that fixture() uses; withFixture and withMix decide which
    // scene steps the tutorial treats as done, as the walk test shows.
    quor::OrderedMap<QString, FixtureState> fixtures;
    if (withFixture)
        fixtures.insert(QStringLiteral("f"), FixtureState(std::nullopt, 1.0, true));
    quor::OrderedMap<QString, EffectMix> mixes;
    if (withMix)
        mixes.insert(QStringLiteral("f"),
                     EffectMix(QStringLiteral("m"), QStringLiteral("Mix"), {}, id, QString("f")));
    return Scene(id,
                 QStringLiteral("Scene %1").arg(id),
                 fixtures,
                 mixes,
                 EffectColorScheme(QStringLiteral("c"), QStringLiteral("Colours"), {}));
}

// The three shared values are reset before and after each test, so no step, edited scene or
// settings request leaks between tests.
class OnboardingOverlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        currentOnboardingStep().setValue(std::nullopt);
        editedScene().setValue(std::nullopt);
        settingsRequest().setValue(std::nullopt);
    }

    void TearDown() override
    {
        // The host goes first and takes the overlay with it, so clearing the values below reaches
        // no live overlay.
        host.reset();
        currentOnboardingStep().setValue(std::nullopt);
        editedScene().setValue(std::nullopt);
        settingsRequest().setValue(std::nullopt);
    }

    // The overlay in a shown window of its own. The poll never fires by itself here: the test
    // ticks it with refresh().
    OnboardingOverlay &make(std::optional<bool> dismissed, std::optional<QString> stage)
    {
        // Assigning a new host deletes the previous one, together with its overlay and any
        // controls a test put in it.
        host = std::make_unique<QWidget>();
        host->resize(800, 600);
        overlay = new OnboardingOverlay(engine.reads(), std::chrono::hours(1), host.get());
        // The callbacks are set before setState, so the stage that is saved when setState starts
        // the tutorial is recorded.
        overlay->tutorial().setOnSaveStage([this](const QString &s) { saved.append(s); });
        overlay->tutorial().setOnDismiss([this] { ++dismissals; });
        host->show();
        // An empty dismissed flag stands for a state that has not been read yet.
        overlay->tutorial().setState(dismissed, std::move(stage));
        return *overlay;
    }

    // The card, also while it is not shown.
    OnboardingCard &card() const { return *host->findChild<OnboardingCard *>(); }

    OnboardingEngine engine;
    std::unique_ptr<QWidget> host;
    OnboardingOverlay *overlay = nullptr;
    QStringList saved;
    int dismissals = 0;
};

TEST_F(OnboardingOverlayTest, NothingIsShownOrPolledUntilTheStateIsReadOrWhenDismissed)
{
    OnboardingOverlay &o = make(std::nullopt, std::nullopt);
    // With the state unread, the tutorial neither polls nor shows a card, and a tick picks no
    // step.
    EXPECT_FALSE(o.tutorial().isPolling());
    EXPECT_EQ(o.card(), nullptr);
    o.tutorial().refresh();
    EXPECT_EQ(o.tutorial().step(), std::nullopt);

    // A dismissed state hides the tutorial even when a stage was saved, and it saves nothing.
    make(true, QStringLiteral("audio"));
    EXPECT_FALSE(overlay->tutorial().isPolling());
    EXPECT_EQ(overlay->card(), nullptr);
    EXPECT_TRUE(saved.isEmpty());
}

TEST_F(OnboardingOverlayTest, StoredStagesFollowTheUsersProgress)
{
    OnboardingOverlay &o = make(false, std::nullopt);
    EXPECT_TRUE(o.tutorial().isPolling());
    EXPECT_EQ(o.tutorial().step(), Step::welcome);
    EXPECT_EQ(currentOnboardingStep().value(), Step::welcome);
    EXPECT_EQ(card().titleLabel()->text(), QStringLiteral("Welcome to Kelvora"));
    ASSERT_NE(o.card(), nullptr);

    // The welcome button moves on at once, with no read needed.
    QTest::mouseClick(card().primaryButton(), Qt::LeftButton);
    EXPECT_EQ(o.tutorial().step(), Step::audio);
    // Without a rail above, only the request is left for the settings page.
    EXPECT_EQ(settingsRequest().value(), SettingsRequest(SettingsTab::audio));
    EXPECT_EQ(card().primaryButton()->text(), QStringLiteral("Skip"));

    // Skip turns into Next once a tick reads an audio device, while the step itself stays the
    // same.
    engine.audioId = QStringLiteral("mic");
    o.tutorial().refresh();
    EXPECT_EQ(o.tutorial().step(), Step::audio);
    EXPECT_EQ(card().textLabel()->text(),
              QStringLiteral("Great! Next let's add a fixture device."));
    EXPECT_EQ(card().primaryButton()->text(), QStringLiteral("Next"));

    // From audio, this click opens the devices tab, and the next one reaches fixture.
    QTest::mouseClick(card().primaryButton(), Qt::LeftButton);
    EXPECT_EQ(settingsRequest().value(), SettingsRequest(SettingsTab::devices));
    QTest::mouseClick(card().primaryButton(), Qt::LeftButton);
    EXPECT_EQ(o.tutorial().step(), Step::fixture);
    EXPECT_EQ(settingsRequest().value(), SettingsRequest(SettingsTab::fixtures));
    // Next stays disabled until a tick finds both a device and a fixture.
    EXPECT_FALSE(card().primaryButton()->isEnabled());

    engine.devices = {device()};
    engine.fixtures = {fixture()};
    o.tutorial().refresh();
    ASSERT_TRUE(card().primaryButton()->isEnabled());
    QTest::mouseClick(card().primaryButton(), Qt::LeftButton);
    EXPECT_EQ(o.tutorial().step(), Step::scene);

    // Two scenes: the tutorial follows the newest one.
    engine.scenes = {scene(3, true, false), scene(1, false, false)};
    o.tutorial().refresh();
    // Scene 3 holds the fixture, so the tutorial passes addSceneFixture and stops at effectMix.
    EXPECT_EQ(o.tutorial().step(), Step::effectMix);

    engine.scenes = {scene(3, true, true), scene(1, false, false)};
    o.tutorial().refresh();
    EXPECT_EQ(o.tutorial().step(), Step::activateScene);
    EXPECT_FALSE(card().primaryButton()->isEnabled());

    // Only the followed scene counts as active: id 1 leaves the step where it is.
    engine.activeId = 1;
    o.tutorial().refresh();
    EXPECT_EQ(o.tutorial().step(), Step::activateScene);
    engine.activeId = 3;
    o.tutorial().refresh();
    EXPECT_EQ(o.tutorial().step(), Step::enjoy);
    // Another tick at enjoy saves nothing more, so each stage appears once below.
    o.tutorial().refresh();

    EXPECT_EQ(saved,
              QStringList({"welcome",
                           "audio",
                           "fixtureDevice",
                           "fixture",
                           "scene",
                           "effectMix",
                           "activateScene",
                           "enjoy"}));

    // At enjoy the button dismisses: polling stops, the card goes and the shared step is cleared.
    QTest::mouseClick(card().primaryButton(), Qt::LeftButton);
    EXPECT_EQ(dismissals, 1);
    EXPECT_FALSE(o.tutorial().isPolling());
    EXPECT_EQ(o.card(), nullptr);
    EXPECT_EQ(currentOnboardingStep().value(), std::nullopt);
}

TEST_F(OnboardingOverlayTest, TheEditedSceneIsFollowedWithItsUnsavedEdits)
{
    engine.scenes = {scene(5, false, false), scene(2, false, false)};
    OnboardingOverlay &o = make(false, QStringLiteral("addSceneFixture"));
    // A saved stage first shows a continue card; the click resumes at that stage.
    QTest::mouseClick(card().primaryButton(), Qt::LeftButton);
    EXPECT_EQ(o.tutorial().step(), Step::addSceneFixture);
    const int readsBefore = engine.sceneReads;

    // The older scene, open in the editor with a fixture not yet saved: followed at once.
    editedScene().setValue(scene(2, true, false));
    EXPECT_EQ(o.tutorial().step(), Step::effectMix);
    EXPECT_EQ(engine.sceneReads, readsBefore);

    // Closing the editor keeps following that scene, now as the engine has it.
    editedScene().setValue(std::nullopt);
    EXPECT_EQ(o.tutorial().step(), Step::effectMix);
    engine.scenes = {scene(5, false, false), scene(2, true, true)};
    o.tutorial().refresh();
    EXPECT_EQ(o.tutorial().step(), Step::activateScene);
}

TEST_F(OnboardingOverlayTest, AFailingReadKeepsTheCardAndTheNextTickRecovers)
{
    OnboardingOverlay &o = make(false, std::nullopt);
    EXPECT_EQ(o.tutorial().step(), Step::welcome);
    // The failing tick leaves the step and the card as they were, though audioId was set
    // meanwhile.
    engine.fail = true;
    engine.audioId = QStringLiteral("mic");
    o.tutorial().refresh();
    EXPECT_EQ(o.tutorial().step(), Step::welcome);
    engine.fail = false;
    QTest::mouseClick(card().primaryButton(), Qt::LeftButton);
    EXPECT_EQ(card().primaryButton()->text(), QStringLiteral("Skip"));
    // The next tick succeeds and sees the device that was set during the failure.
    o.tutorial().refresh();
    EXPECT_EQ(card().primaryButton()->text(), QStringLiteral("Next"));
}

TEST_F(OnboardingOverlayTest, ASavedStageIsOfferedBeforeAnythingIsPolled)
{
    struct Case
    {
        QString stage;
        bool continues;
    };
    // The same saved stage twice: once continued and once dismissed.
    const Case cases[] = {{QStringLiteral("fixture"), true}, {QStringLiteral("fixture"), false}};
    for (const Case &c : cases) {
        saved.clear();
        dismissals = 0;
        OnboardingOverlay &o = make(false, c.stage);
        EXPECT_EQ(o.tutorial().pendingStep(), Step::fixture);
        // A saved stage waits for the user: there is no polling, and a refresh picks no step.
        EXPECT_FALSE(o.tutorial().isPolling());
        EXPECT_EQ(card().titleLabel()->text(), QStringLiteral("Continue Tutorial"));
        EXPECT_TRUE(card().dismissButton()->isVisible());
        o.tutorial().refresh();
        EXPECT_EQ(o.tutorial().step(), std::nullopt);

        if (c.continues) {
            QTest::mouseClick(card().primaryButton(), Qt::LeftButton);
            EXPECT_EQ(o.tutorial().step(), Step::fixture);
            EXPECT_TRUE(o.tutorial().isPolling());
            EXPECT_FALSE(card().dismissButton()->isVisible());
            EXPECT_EQ(settingsRequest().value(), SettingsRequest(SettingsTab::fixtures));
            // Continuing saves the resumed stage once.
            EXPECT_EQ(saved, QStringList({"fixture"}));
        } else {
            QTest::mouseClick(card().dismissButton(), Qt::LeftButton);
            EXPECT_EQ(dismissals, 1);
            EXPECT_EQ(o.card(), nullptr);
            // Dismissing the offer saves no stage.
            EXPECT_TRUE(saved.isEmpty());
            // The card is still found as a hidden child, but a second click counts no second
            // dismissal.
            QTest::mouseClick(card().dismissButton(), Qt::LeftButton);
            EXPECT_EQ(dismissals, 1);
        }
    }

    saved.clear();
    // An unknown saved stage starts the tutorial over from welcome.
    OnboardingOverlay &o = make(false, QStringLiteral("noSuchStep"));
    EXPECT_EQ(o.tutorial().pendingStep(), std::nullopt);
    EXPECT_EQ(o.tutorial().step(), Step::welcome);
    EXPECT_EQ(saved, QStringList({"welcome"}));
}

TEST_F(OnboardingOverlayTest, TheCloseButtonEndsTheTutorial)
{
    OnboardingOverlay &o = make(false, std::nullopt);
    QTest::mouseClick(card().closeButton(), Qt::LeftButton);
    EXPECT_EQ(dismissals, 1);
    // Closing stops polling and clears the shared step, just as dismissing at the end does.
    EXPECT_FALSE(o.tutorial().isPolling());
    EXPECT_EQ(currentOnboardingStep().value(), std::nullopt);
}

TEST_F(OnboardingOverlayTest, ARefreshThatEndsAfterTheTutorialChangesNothing)
{
    const struct
    {
        const char *name;
        std::function<void(OnboardingOverlay &)> end;
    } cases[] = {
        {"closed",
         [](OnboardingOverlay &o) {
             QTest::mouseClick(o.card()->closeButton(), Qt::LeftButton);
         }},
        {"closed and stored as dismissed",
         [](OnboardingOverlay &o) {
             QTest::mouseClick(o.card()->closeButton(), Qt::LeftButton);
             o.tutorial().setState(true, std::nullopt);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds the overlay with an engine that answers, then holds the device read of
        // the next tick.
        engine.hold = false;
        OnboardingOverlay &o = make(false, std::nullopt);
        ASSERT_EQ(o.tutorial().step(), Step::welcome);
        saved.clear();

        engine.hold = true;
        engine.devices = {device()};
        // The tick's device read stays pending, so the refresh is still running when the tutorial
        // ends.
        o.tutorial().refresh();
        ASSERT_TRUE(engine.held);
        c.end(o);
        EXPECT_EQ(currentOnboardingStep().value(), std::nullopt);

        // The answer comes after the end; processEvents lets it arrive, and it must change
        // nothing.
        engine.release();
        QCoreApplication::processEvents();
        EXPECT_EQ(currentOnboardingStep().value(), std::nullopt);
        EXPECT_EQ(o.card(), nullptr);
        EXPECT_FALSE(o.tutorial().isPolling());
        EXPECT_TRUE(saved.isEmpty());
    }
}

TEST_F(OnboardingOverlayTest, TheCardSitsInTheBottomRightCornerAndTakesInputOnlyThere)
{
    OnboardingOverlay &o = make(false, std::nullopt);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    ASSERT_NE(o.card(), nullptr);
    const QRect box = o.card()->geometry();
    EXPECT_EQ(box.width(), OnboardingCard::cardWidth);
    // QRect::right() and bottom() are one short of the far edge, hence the +1.
    EXPECT_EQ(box.right() + 1, host->width() - OnboardingOverlay::cardMargin);
    EXPECT_EQ(box.bottom() + 1, host->height() - OnboardingOverlay::cardMargin);
    // Input outside the card goes to the page below.
    const WindowOverlay *layer = WindowOverlay::of(o.card());
    ASSERT_NE(layer, nullptr);
    // The layer's mask covers only the card, so a point far from it passes through to the page.
    EXPECT_FALSE(layer->mask().contains(QPoint(10, 10)));
    EXPECT_TRUE(layer->mask().contains(box.center()));

    // A card that has gone takes no input where it was.
    QTest::mouseClick(o.card()->closeButton(), Qt::LeftButton);
    EXPECT_EQ(o.card(), nullptr);
    // With the card gone, the whole layer hides.
    EXPECT_FALSE(layer->isVisible());
}

// A control that the step asks for stays free: the card rises along the right edge until it and
// its shadow are clear of every such control, and stays in its corner for anything else.
TEST_F(OnboardingOverlayTest, TheCardRisesClearOfTheControlsItsStepAsksFor)
{
    struct Target
    {
        QRect geometry;
        // The defaults give a shown control of the welcome step, the step the overlay starts on.
        Step step = Step::welcome;
        bool shown = true;
    };
    const struct
    {
        const char *name;
        QList<Target> targets;
        // The top of the highest control the card had to clear; none for the corner.
        std::optional<int> clearAbove;
    } cases[] = {
        {"no control", {}, std::nullopt},
        {"a control under the card", {{QRect(700, 540, 60, 30)}}, 540},
        {"a control under the card once it has risen",
         {{QRect(700, 540, 60, 30)}, {QRect(470, 420, 60, 40)}},
         420},
        {"a control beside the card", {{QRect(100, 540, 60, 30)}}, std::nullopt},
        {"a control of another step", {{QRect(700, 540, 60, 30), Step::audio}}, std::nullopt},
        {"a hidden control", {{QRect(700, 540, 60, 30), Step::welcome, false}}, std::nullopt},
        {"a control with no room above it", {{QRect(700, 100, 60, 480)}}, std::nullopt},
    };
    // The card and its shadow must both clear a control, so the shadow's bottom outset is added to
    // the card's bottom.
    const QMargins shadow = OnboardingCard::decoration().outset();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        OnboardingOverlay &o = make(false, std::nullopt);
        for (const Target &target : c.targets) {
            // Controls are children of host, which make() replaces in each case, so controls from
            // earlier cases are gone.
            auto *control = new QPushButton(host.get());
            control->setGeometry(target.geometry);
            control->setVisible(target.shown);
            OnboardingTargets::instance().mark(control, target.step);
        }
        ASSERT_NE(o.card(), nullptr);
        // The position is read right after marking, with no tick in between.
        const QRect box = o.card()->geometry();
        EXPECT_EQ(box.right() + 1, host->width() - OnboardingOverlay::cardMargin);
        // The host is 800 by 600; in this table a control at x 700, y 540 lies under the corner
        // card and one at x 100 does not, while one reaching from y 100 to 580 leaves no room
        // above, so the card stays in its corner.
        if (c.clearAbove)
            EXPECT_EQ(box.bottom() + shadow.bottom() + 1, *c.clearAbove);
        else
            EXPECT_EQ(box.bottom() + 1, host->height() - OnboardingOverlay::cardMargin);
    }
}

// The card follows the step's control as it comes, moves and goes, and as the window resizes.
TEST_F(OnboardingOverlayTest, TheCardFollowsTheControlsItsStepAsksFor)
{
    OnboardingOverlay &o = make(false, std::nullopt);
    auto *control = new QPushButton(host.get());
    control->setGeometry(100, 540, 60, 30);
    control->show();
    OnboardingTargets::instance().mark(control, Step::welcome);
    // The card's far bottom edge, bottom() plus one.
    const auto cardBottom = [&o] {
        return o.card()->geometry().bottom() + 1;
    };
    const int corner = host->height() - OnboardingOverlay::cardMargin;
    ASSERT_EQ(cardBottom(), corner);

    control->move(700, 540);
    // Moving the control under the card lifts the card above the control's top at once.
    EXPECT_LT(cardBottom(), 540);
    control->hide();
    EXPECT_EQ(cardBottom(), corner);
    control->show();
    EXPECT_LT(cardBottom(), 540);
    host->resize(800, 900);
    // The overlay layer follows the window's size only later, hence the wait.
    test::waitUntil([&] { return WindowOverlay::of(o.card())->height() == 900; });
    // In the taller window the control no longer lies under the card, so the card returns to the
    // new corner.
    EXPECT_EQ(cardBottom(), 900 - OnboardingOverlay::cardMargin);
    host->resize(800, 600);
    test::waitUntil([&] { return WindowOverlay::of(o.card())->height() == 600; });
    EXPECT_LT(cardBottom(), 540);
    // goOn() moves to audio, and the control is marked for welcome only, so the card returns to
    // its corner.
    o.tutorial().goOn();
    ASSERT_EQ(o.tutorial().step(), Step::audio);
    EXPECT_EQ(cardBottom(), corner);
}

} // namespace
