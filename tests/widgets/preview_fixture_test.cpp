/*
 * Tests PreviewFixture, a widget that runs an effect through the engine bridge and paints its
 * frames as a strip of lights. The cases cover how the light count follows from the width,
 * painting, when the engine preview is recreated, and how errors are reported. SetUp records the
 * engine's live handle count and TearDown waits for the count to come back, so a leaked preview
 * fails the case that leaked it. holdReplies(true) holds back engine answers, which lets a case
 * delete the widget or change its content while a creation is still in flight.
 */
#include "core/logging/logger.h"
#include "support/await.h"
#include "support/engine.h"
#include "widgets/preview_fixture.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Engine objects held by address that are live now, reached in the library the bridge loaded.
qint64 liveHandles()
{
    return test::EngineControls::get().opaqueLiveCount();
}

// A default effect with only its id changed; the cases vary the id to cause or avoid a recreation.
Effect runnable(const QString &id)
{
    return Effect::create().copyWith({.id = id});
}

class PreviewFixtureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::ensureBridge();
        test::EngineControls::get().reset();
        // Taken after the reset, so every count below compares against this case's own baseline.
        before = liveHandles();
        window = std::make_unique<QWidget>();
        window->setLayout(new QVBoxLayout);
        // At 500 wide the strip fits 24 lights, as the first case shows.
        window->resize(500, 40);
        window->layout()->setContentsMargins(0, 0, 0, 0);
    }

    // Every case ends with the engine holding no more previews than before it.
    void TearDown() override
    {
        test::EngineControls::get().holdReplies(false);
        // Widgets added to the layout are children of the window, so this deletes every preview
        // widget before the wait below.
        window.reset();
        test::waitUntil([&] { return liveHandles() == before; });
    }

    // strip() is null until the strip exists, so the wait returns only a preview that has its
    // strip.
    PreviewFixture *shown(const PreviewContent &content, PreviewFixtureFixed::OnError onError = {})
    {
        auto *preview = new PreviewFixture(content, std::move(onError));
        window->layout()->addWidget(preview);
        window->show();
        test::waitUntil([&] { return preview->strip() != nullptr; });
        return preview;
    }

    // Waits for both an engine preview and a painted image.
    static void waitForFrames(PreviewFixture *preview)
    {
        test::waitUntil(
            [&] { return preview->strip()->preview() && !preview->strip()->image().isNull(); });
    }

    qint64 before = 0;
    std::unique_ptr<QWidget> window;
};

TEST_F(PreviewFixtureTest, LightsAreWhatFitsTheWidthAtPitchTwenty)
{
    // Widths 0 and 39 still give one light, and 500 and 510 both give 24.
    const QList<std::pair<int, int>> cases
        = {{0, 1}, {39, 1}, {40, 1}, {60, 2}, {500, 24}, {510, 24}};
    for (const auto &[width, lights] : cases)
        EXPECT_EQ(PreviewFixtureFixed::numLights(width), lights) << "width " << width;
}

TEST_F(PreviewFixtureTest, RunsTheEffectAndPaintsItsFrames)
{
    PreviewFixture *preview = shown({.effect = runnable(QStringLiteral("a"))});
    waitForFrames(preview);
    EXPECT_EQ(preview->strip()->lightCount(), 24);
    // The image is one pixel wide per light.
    EXPECT_EQ(preview->strip()->image().width(), 24);
    EXPECT_EQ(preview->strip()->image().height(), 10);
    EXPECT_EQ(preview->strip()->size(), QSize(500, 20));
    // Exactly one engine handle belongs to the shown preview.
    EXPECT_EQ(liveHandles(), before + 1);
}

TEST_F(PreviewFixtureTest, HandleCountReturnsWhenTheWidgetGoesMidStream)
{
    PreviewFixture *preview = shown({.effect = runnable(QStringLiteral("a"))});
    waitForFrames(preview);
    // Deleting the widget while frames still arrive must still bring the count back.
    delete preview;
    test::waitUntil([&] { return liveHandles() == before; });
}

TEST_F(PreviewFixtureTest, APreviewCreatedAfterTheWidgetWentIsReleased)
{
    // With replies held, the widget is deleted before the engine has answered its creation.
    test::EngineControls::get().holdReplies(true);
    PreviewFixture *preview = shown({.effect = runnable(QStringLiteral("a"))});
    delete preview;
    test::EngineControls::get().holdReplies(false);
    // The engine answers in order: once a later creation is answered, the widget's creation
    // has arrived too.
    const std::shared_ptr<FixturePreview> later = test::await(FixturePreview::create(1));
    // The widget's late preview may still be live next to later, so the count is at least one
    // above; the wait then needs it released, leaving only later.
    EXPECT_GE(liveHandles(), before + 1);
    test::waitUntil([&] { return liveHandles() == before + 1; });
    // Disposing later brings the count back to the baseline for TearDown.
    later->dispose();
}

TEST_F(PreviewFixtureTest, AStripThatGoesWhileItIsRecreatedMakesNoNewPreview)
{
    PreviewFixture *preview = shown({.effect = runnable(QStringLiteral("a"))});
    waitForFrames(preview);
    // The content change starts a recreation that is still unanswered when the widget is deleted;
    // after the replies and posted events are delivered, no new preview may stay live.
    test::EngineControls::get().holdReplies(true);
    preview->setContent({.effect = runnable(QStringLiteral("b"))});
    delete preview;
    test::EngineControls::get().holdReplies(false);
    test::awaitPostedReplies();
    test::deliverPostedEvents();
    test::waitUntil([&] { return liveHandles() == before; });
}

TEST_F(PreviewFixtureTest, AnotherEffectOrLightCountRecreatesTheSameEffectUpdates)
{
    PreviewFixture *preview = shown({.effect = runnable(QStringLiteral("a"))});
    waitForFrames(preview);
    // Held weakly: a preview made later may take the freed one's address, never its owner.
    std::weak_ptr<FixturePreview> first = preview->strip()->preview();
    const auto isFirst = [&first](const std::shared_ptr<FixturePreview> &current) {
        // Neither owner_before ordering the other means both share one control block, so they are
        // the same preview.
        return !first.owner_before(current) && !current.owner_before(first);
    };

    struct Step
    {
        const char *name;
        std::function<void()> change;
        bool recreates;
    };
    // The first two steps keep the preview, since the id is unchanged and 510 still fits 24
    // lights; the last three recreate it, and 300 wide leaves 14 lights.
    const QList<Step> steps = {
        {"same effect, new source",
         [&] {
             preview->setContent({.effect = runnable(QStringLiteral("a"))
                                                .copyWith({.source = Effect::create().source()
                                                               + QStringLiteral("\n")})});
         },
         false},
        {"510 wide still fits 24 lights", [&] { window->resize(510, 40); }, false},
        {"another effect id",
         [&] { preview->setContent({.effect = runnable(QStringLiteral("b"))}); },
         true},
        {"another runtime",
         [&] {
             preview->setContent(
                 {.effect = runnable(QStringLiteral("b"))
                                .copyWith({.runtime = EffectRuntime::wgsl,
                                           .source = QStringLiteral("fn main() {}")})});
         },
         true},
        {"another light count", [&] { window->resize(300, 40); }, true},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        // Lets the change reach the strip before the checks below.
        QCoreApplication::processEvents();
        if (step.recreates) {
            test::waitUntil([&] {
                return preview->strip()->preview() && !isFirst(preview->strip()->preview());
            });
        } else {
            EXPECT_TRUE(isFirst(preview->strip()->preview()));
        }
        // The next step is judged against the preview this step left.
        first = preview->strip()->preview();
        // Each recreation must release the replaced preview, so exactly one handle stays live.
        test::waitUntil([&] { return liveHandles() == before + 1; });
    }
    EXPECT_EQ(preview->strip()->lightCount(), 14);

    // Two sizes in quick succession: the engine preview that stays has the last one's lights.
    PreviewFixtureFixed *strip = preview->strip();
    // Two light counts are requested back to back, 500 wide and then 200 wide, which is 9 lights.
    strip->setContent(strip->content(), 500);
    strip->setContent(strip->content(), 200);
    test::waitUntil([&] { return strip->preview() && strip->lightCount() == 9; });
    test::waitUntil([&] { return liveHandles() == before + 1; });
    // Any events still pending must not bring back the 500-wide light count.
    QCoreApplication::processEvents();
    EXPECT_EQ(strip->lightCount(), 9);
    delete preview;
    test::waitUntil([&] { return liveHandles() == before; });
}

TEST_F(PreviewFixtureTest, ACompileErrorGoesToOnErrorOtherFailuresAreLogged)
{
    std::optional<EffectError_CompileError> reported;
    PreviewFixture *preview
        = shown({.effect = runnable(QStringLiteral("broken"))
                               .copyWith({.source = QStringLiteral("function render( {")})},
                [&](const EffectError_CompileError &error) { reported = error; });
    // A compile error reaches onError carrying the id of the effect that failed.
    test::waitUntil([&] { return reported.has_value(); });
    EXPECT_EQ(reported->effectId(), QStringLiteral("broken"));

    QStringList warnings;
    // The subscription lasts while this variable is in scope, and it keeps only the records of the
    // preview widget's logger.
    const Logger::Subscription listening = Logger::root().onRecord([&](const LogRecord &record) {
        if (record.loggerName == QStringLiteral("kelvora.preview_fixture"))
            warnings.append(record.message);
    });
    // Scripts a failing run_effect reply that is not a compile error.
    test::scriptReply("fixture_preview__FixturePreview_run_effect", R"([1, [4, "parked"]])");
    preview->setContent({.effect = runnable(QStringLiteral("broken"))});
    test::waitUntil([&] { return !warnings.isEmpty(); });
    // That failure is logged once with this message, and onError is not involved.
    EXPECT_EQ(warnings, QStringList{QStringLiteral("Failed to start effect")});
    delete preview;
    test::waitUntil([&] { return liveHandles() == before; });
}

} // namespace
