/*
 * Tests the FixturePreview handle: how it shares ownership of its engine object, and what it
 * renders. The helpers read the engine object's strong count and the count the engine saw when the
 * handle was last passed in, both through FixtureControls and keyed by the address held by
 * FixturePreviewImpl. Each call passes one count to the engine, which gives it back when the
 * operation finishes. An open stream holds a count until the stream ends. Dispose gives back the
 * handle's own count once, and after dispose every call throws HandleDisposedError before reaching
 * the engine. The rendering tests read frames from stream and check colours per light, blend modes
 * and compile errors.
 */
#include "effect_mix_test_samples.h"
#include "fixture_controls.h"
#include "preview_streams.h"
#include "quor/errors.h"
#include "quor/fixture_preview_impl.h"
#include "support/await.h"
#include "support/engine_test.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// WGSL effects draw their colours.
Effect colored(const QString &id, const EffectColor &color)
{
    // The colour is passed as a parameter named "color", with the WGSL runtime.
    return test::sampleEffect(id, {EffectParameter_Color("color", color)}, EffectRuntime::wgsl);
}

class FixturePreviewHandle : public test::EngineTest
{
protected:
    static std::shared_ptr<FixturePreview> created(quint32 lights)
    {
        return test::await(FixturePreview::create(lights));
    }

    static quintptr addressOf(const std::shared_ptr<FixturePreview> &preview)
    {
        // The cast assumes create returns a FixturePreviewImpl. After dispose, the address reads
        // 0.
        return static_cast<const FixturePreviewImpl &>(*preview).address();
    }

    static qint64 count(quintptr address) { return controls().strongCount(address); }
    static qint64 countAtPassing(quintptr address)
    {
        // The count the engine saw when the handle last arrived with a call, read after the call
        // has returned.
        return controls().countAtLastPassing(address);
    }

    static void waitForCount(quintptr address, qint64 expected)
    {
        // Giving back a count when a stream ends is asynchronous, so the test polls instead of
        // checking once.
        test::waitUntil([&] { return count(address) == expected; });
    }

    // Ends the preview as the preview view does.
    static void release(const std::shared_ptr<FixturePreview> &preview)
    {
        // delete_ is awaited before dispose, because a disposed handle rejects every call, delete_
        // included.
        test::await(preview->delete_());
        preview->dispose();
    }

private:
    static const test::FixtureControls &controls() { return test::FixtureControls::get(); }
};

TEST_F(FixturePreviewHandle, EachPassingCarriesOneCountThatTheEngineTakesOver)
{
    const auto preview = created(5);
    const quintptr address = addressOf(preview);
    ASSERT_NE(address, 0u);
    EXPECT_EQ(count(address), 1) << "the reply gives the user interface one count";
    EXPECT_GT(static_cast<const FixturePreviewImpl &>(*preview).externalSize(), 0u);

    // The engine finds the user interface's count and the passed one on arrival, and gives the
    // passed one back when the operation is done.
    struct Step
    {
        const char *name;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"setColorScheme",
         [&] { test::await(preview->setColorScheme(test::sampleScheme(QStringLiteral("s")))); }},
        {"runEffectMix", [&] { test::await(preview->runEffectMix(test::sampleMix("m"))); }},
        {"runEffect", [&] { test::await(preview->runEffect(test::sampleEffect("e"))); }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
        // During the call, the engine saw the user interface's count plus the passed one. Once the
        // call returns, the passed one is back.
        EXPECT_EQ(countAtPassing(address), 2);
        EXPECT_EQ(count(address), 1);
    }

    // An open stream keeps its count until it ends.
    test::Frames frames(preview->stream());
    EXPECT_EQ(countAtPassing(address), 2);
    // Opening the stream adds one count that lasts while the stream is open, which is why a later
    // call is seen with 3.
    EXPECT_EQ(count(address), 2);
    test::await(preview->runEffect(test::sampleEffect("e")));
    EXPECT_EQ(countAtPassing(address), 3);
    EXPECT_EQ(count(address), 2);

    test::await(preview->delete_());
    // delete_ is also seen with 3, because the stream is still open at that point.
    EXPECT_EQ(countAtPassing(address), 3);
    frames.waitDone();
    EXPECT_FALSE(frames.failed());
    // The stream's count comes back only after its frames end, so the test waits here before
    // disposing.
    waitForCount(address, 1);
    preview->dispose();
    EXPECT_TRUE(preview->isDisposed());
    EXPECT_EQ(count(address), 0) << "the engine object is gone";
}

TEST_F(FixturePreviewHandle, DisposeTwiceOrDroppingGivesBackOneCount)
{
    // An open stream holds a count of its own, so a second decrement would show.
    const auto disposed = created(3);
    const quintptr disposedAddress = addressOf(disposed);
    test::Frames disposedFrames(disposed->stream());
    // Two counts: the handle's own and the stream's. A double decrement would therefore show as 0
    // rather than 1.
    ASSERT_EQ(count(disposedAddress), 2);
    disposed->dispose();
    disposed->dispose();
    EXPECT_EQ(count(disposedAddress), 1);
    EXPECT_EQ(addressOf(disposed), 0u);
    disposedFrames.cancel();
    waitForCount(disposedAddress, 0);

    auto dropped = created(3);
    const quintptr droppedAddress = addressOf(dropped);
    test::Frames droppedFrames(dropped->stream());
    ASSERT_EQ(count(droppedAddress), 2);
    dropped.reset();
    EXPECT_EQ(count(droppedAddress), 1) << "the destructor gives the count back once";
    droppedFrames.cancel();
    waitForCount(droppedAddress, 0);
}

TEST_F(FixturePreviewHandle, ADisposedHandleRaisesAtTheCallWithoutReachingTheEngine)
{
    const auto live = created(2);
    const auto disposed = created(2);
    disposed->dispose();
    // Whether the engine received a runEffect shows in whether this reply is still waiting.
    test::scriptReply("fixture_preview__FixturePreview_run_effect", R"([1, [4, "scripted"]])");

    struct Call
    {
        const char *name;
        std::function<void()> run;
    };
    const Call calls[] = {
        {"runEffect", [&] { (void) disposed->runEffect(test::sampleEffect("e")); }},
        {"runEffectMix", [&] { (void) disposed->runEffectMix(test::sampleMix("m")); }},
        {"setColorScheme",
         [&] { (void) disposed->setColorScheme(test::sampleScheme(QStringLiteral("s"))); }},
        {"stream", [&] { (void) disposed->stream(); }},
        {"delete", [&] { (void) disposed->delete_(); }},
    };
    for (const Call &call : calls) {
        SCOPED_TRACE(call.name);
        try {
            // Every call must throw when it is made, even those that return futures.
            call.run();
            ADD_FAILURE() << "no HandleDisposedError";
        } catch (const HandleDisposedError &e) {
            EXPECT_TRUE(e.message().contains(u"FixturePreview"));
            EXPECT_TRUE(e.message().contains(u"disposed"));
        }
    }

    try {
        test::await(live->runEffect(test::sampleEffect("e")));
        ADD_FAILURE() << "the scripted reply was used up by the disposed handle's call";
    } catch (const EffectError &e) {
        // The live call gets the scripted error, which shows that none of the disposed calls used
        // up the reply.
        EXPECT_EQ(e, EffectError(EffectError_EffectParked("scripted")));
    }
    release(live);
}

TEST_F(FixturePreviewHandle, FramesCarryOneColourPerLight)
{
    struct Case
    {
        quint32 asked;
        qsizetype lights;
    };
    // Asking for 0 lights still yields frames of 1 light.
    for (const Case c : {Case{7, 7}, Case{1000, 1000}, Case{0, 1}}) {
        SCOPED_TRACE(c.asked);
        const auto preview = created(c.asked);
        test::Frames frames(preview->stream());
        // The stream is opened before the scheme and effect are set, so the next frame reflects
        // them.
        test::await(preview->setColorScheme(test::sampleScheme(QStringLiteral("s"))));
        // Without colour parameters a WGSL effect draws with the scheme's primary colour, red.
        test::await(preview->runEffect(test::sampleEffect("plain", {}, EffectRuntime::wgsl)));
        const LightData frame = frames.next();
        ASSERT_EQ(frame.lightColors().size(), c.lights);
        for (const RgbColor &color : frame.lightColors()) {
            EXPECT_GT(color.r(), 0);
            EXPECT_EQ(color.g(), 0);
            EXPECT_EQ(color.b(), 0);
        }
        release(preview);
    }
}

TEST_F(FixturePreviewHandle, MixLayersBlendWithTheirModes)
{
    const auto preview = created(12);
    test::Frames frames(preview->stream());
    struct Case
    {
        Blend blend;
        std::function<bool(const RgbColor &)> holds;
    };
    // Blue over red: normal covers red, add and lighten give equal red and blue, and darken takes
    // the lower of each channel, giving 0 for both.
    const Case cases[] = {
        {Blend::normal, [](const RgbColor &c) { return c.r() == 0 && c.b() > 0; }},
        {Blend::add, [](const RgbColor &c) { return c.r() > 0 && c.r() == c.b(); }},
        {Blend::darken, [](const RgbColor &c) { return c.r() == 0 && c.b() == 0; }},
        {Blend::lighten, [](const RgbColor &c) { return c.r() > 0 && c.r() == c.b(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(toString(c.blend).toStdString());
        const EffectMix mix("mix",
                            "Mix",
                            {Layer("red", colored("red", test::rgb(255, 0, 0)), {}, Blend::normal),
                             Layer("empty", std::nullopt, {}, Blend::normal),
                             Layer("blue", colored("blue", test::rgb(0, 0, 255)), {}, c.blend)},
                            std::nullopt,
                            std::nullopt);
        // One stream serves all the cases. Each mix is awaited before the next frame is read.
        test::await(preview->runEffectMix(mix));
        const LightData frame = frames.next();
        for (const RgbColor &color : frame.lightColors()) {
            EXPECT_TRUE(c.holds(color)) << color.toString().toStdString();
            EXPECT_EQ(color.g(), 0);
        }
    }
    release(preview);
}

TEST_F(FixturePreviewHandle, ACompileErrorArrivesAsEffectError)
{
    const auto preview = created(3);
    // The source has an unclosed bracket, so compiling it must fail.
    const Effect broken = test::sampleEffect(test::uniqueId("broken"))
                              .copyWith({.source = QStringLiteral("function render() {\n"
                                                                  "    return [1, 2;\n")});
    try {
        test::await(preview->runEffect(broken));
        ADD_FAILURE() << "ran";
    } catch (const EffectError &e) {
        ASSERT_TRUE(e.is<EffectError_CompileError>()) << e.toString().toStdString();
        const auto &error = e.as<EffectError_CompileError>();
        EXPECT_EQ(error.effectId(), broken.id());
        EXPECT_FALSE(error.message().isEmpty());
        // A compile error must carry the effect's id, a message and at least one line number.
        EXPECT_FALSE(error.lineNumbers().isEmpty());
    }
    release(preview);
}

} // namespace
