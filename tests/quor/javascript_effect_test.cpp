/*
 * Runs JavaScript effects in a live preview of a few lights and checks what reaches the lights,
 * the generated documentation and the error stream. Each test builds effects from full source or
 * from an expression given to renderingEach. It hands each effect to RunningPreview::run, whose
 * result is present only when the effect fails at start. It then waits for the frames to show the
 * expected colours, or reads the errors posted for an effect id from test::ErrorStream.
 * ScriptBudgets sets the engine's processor time for scripts while it lives, so overrun and
 * endless-loop cases end the same way on fast and slow machines.
 */
#include "effect_mix_test_samples.h"
#include "effect_test_samples.h"
#include "preview_streams.h"
#include "support/await.h"
#include "support/engine_test.h"

#include "quor/external_library.h"
#include "quor_contract.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <memory>
#include <optional>

namespace {

using namespace std::chrono_literals;
using test::allLights;
using test::javascriptEffect;
using test::renderingEach;
using test::RunningPreview;

class JavaScriptEffects : public test::EngineTest
{};

// Gives the effects these budgets of processor time, per frame and for their start, while it
// lives, so that what a test expects of the budgets does not depend on how fast the machine is,
// and a program that never ends costs little time on a busy machine.
class ScriptBudgets final
{
public:
    // Sets both budgets as soon as the object is made, in whole microseconds, so they hold for
    // every effect run while it is in scope.
    ScriptBudgets(std::chrono::microseconds frame, std::chrono::microseconds start)
    {
        set(frame.count(), start.count());
    }
    // Passes zero for both budgets on leaving scope; a ScriptBudgets made later in the same test
    // starts after this reset, which the nested scope in the overrun test relies on.
    ~ScriptBudgets() { set(0, 0); }
    // Copying is deleted so that the budgets one object sets are undone by exactly one destructor.
    ScriptBudgets(const ScriptBudgets &) = delete;
    ScriptBudgets &operator=(const ScriptBudgets &) = delete;

private:
    // Looks up the engine's budget function and calls it with the raw microsecond counts.
    static void set(std::int64_t frame, std::int64_t start)
    {
        // The lookup runs only on the first call, as a function-local static; if it throws, the
        // static stays uninitialised and the next call tries again.
        static const auto control = [] {
            const QByteArray path
                = QFile::encodeName(QDir(qEnvironmentVariable(quor::engineLibraryDirVariable))
                                        .filePath(quor::engineLibraryFile));
            // Already loaded by the bridge; this only finds it.
            void *handle = dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD);
            // With RTLD_NOLOAD, dlopen gives a handle only when the library at that path is
            // already in the process, so the lookup never loads a second copy of the engine.
            auto *found = handle ? reinterpret_cast<decltype(&quor_test_set_script_budgets)>(
                              dlsym(handle, "quor_test_set_script_budgets"))
                                 : nullptr;
            // A missing library or symbol fails the test with an exception, rather than letting it
            // run under whatever budgets the engine has.
            if (!found)
                throw std::runtime_error("the engine has no script budget control");
            return found;
        }();
        control(frame, start);
    }
};

// The errors reported about the effect so far, once everything the engine posted has arrived.
QList<EffectError> errorsAbout(const test::ErrorStream &errors, const QString &effectId)
{
    // Waits for the replies the engine has posted, so errors raised during the last frames are
    // already in errors.items when they are filtered.
    test::awaitPostedReplies();
    QList<EffectError> about;
    for (const EffectError &error : errors.items) {
        // Each EffectError holds one of several error kinds; the visitor asks whichever kind it
        // holds for its effect id, so every kind is matched the same way.
        const auto &variants = static_cast<const EffectError::Variants &>(error);
        if (std::visit([](const auto &e) { return e.effectId(); }, variants) == effectId)
            about.append(error);
    }
    return about;
}

TEST_F(JavaScriptEffects, TheProgramsColoursReachThePreviewLights)
{
    struct Case
    {
        quint32 lights;
        const char *expression;
        QList<RgbColor> colors;
    };
    // Position runs from 0 to 1 along the strip: with 5 lights index 2 gives 2 / (5 - 1) * 100 =
    // 50, and a single light sits at 0, giving blue 1. Channels are clamped, so -5 gives 0 and 300
    // gives 255, and 12.6 becomes 13. A channel that is not a number, or is undefined, counts as
    // 0, and 7.5 becomes 8.
    const Case cases[] = {
        {5,
         "rgb(light.index, light.count, light.position * 100)",
         {{0, 5, 0}, {1, 5, 25}, {2, 5, 50}, {3, 5, 75}, {4, 5, 100}}},
        {1, "rgb(light.index + 1, light.count, light.position * 100 + 1)", {{1, 1, 1}}},
        {2, "rgb(-5, 300, 12.6)", allLights(2, {0, 255, 13})},
        {2, "({ r: \"x\", g: undefined, b: 7.5 })", allLights(2, {0, 0, 8})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expression);
        // A fresh preview for each case, since the number of lights differs.
        RunningPreview preview(c.lights);
        // An empty result means the effect started and is rendering.
        ASSERT_FALSE(preview.run(javascriptEffect(renderingEach(c.expression))));
        EXPECT_EQ(preview.frames().settledOn(c.colors), c.colors);
    }
}

TEST_F(JavaScriptEffects, ParametersAndSchemeColoursReachTheProgramAsDocumented)
{
    // Covers each parameter kind: a colour taken from the scheme by role, a palette that mixes a
    // fixed colour with a role, and a name with a space that the program can only reach with
    // brackets.
    const QList<EffectParameter> parameters{
        EffectParameter_Float("speed", 0.5, 0, 1),
        EffectParameter_Integer("count", 7, 0, 10),
        EffectParameter_Boolean("on", true),
        EffectParameter_Color("tint", test::reference(ColorRole::wash)),
        EffectParameter_Color("fixed", test::rgb(1, 2, 3)),
        EffectParameter_Palette("pal", {test::rgb(9, 8, 7), test::reference(ColorRole::secondary)}),
        EffectParameter_Float("my value", 42, 0, 100),
    };
    struct Case
    {
        const char *documented;
        const char *expression;
        RgbColor color;
    };
    // Each case pairs a line the documentation must contain with an expression that reads the same
    // value, so both are checked against one another. For example, speed 0.5 times 100 gives red
    // 50, and the scheme's wash and secondary give grey 128 and green 255.
    const Case cases[] = {
        {"- params.speed: number, now 0.5 (from 0 to 1)",
         "rgb(params.speed * 100, 0, 0)",
         {50, 0, 0}},
        {"- params.count: whole number, now 7 (from 0 to 10)",
         "rgb(params.count, 0, 0)",
         {7, 0, 0}},
        {"- params.on: boolean, now true", "rgb(params.on === true ? 255 : 0, 0, 0)", {255, 0, 0}},
        {"- params.tint: colour, now {r: 128, g: 128, b: 128} (the scheme's wash)",
         "params.tint",
         {128, 128, 128}},
        {"- params.fixed: colour, now {r: 1, g: 2, b: 3}", "params.fixed", {1, 2, 3}},
        {"- params.pal: array of 2 colours, now [{r: 9, g: 8, b: 7}, {r: 0, g: 255, b: 0} (the "
         "scheme's secondary)]",
         "params.pal[params.pal.length - 1]",
         {0, 255, 0}},
        {"- params[\"my value\"]: number, now 42 (from 0 to 100)",
         "rgb(params[\"my value\"], 0, 0)",
         {42, 0, 0}},
        {"- colors.strobe: {r: 255, g: 255, b: 255}", "colors.strobe", {255, 255, 255}},
        {"- colors.spot: {r: 255, g: 0, b: 255}", "colors.spot", {255, 0, 255}},
    };
    // One preview serves every case; each run replaces the effect shown before.
    RunningPreview preview(2);
    const EffectColorScheme scheme = test::sampleScheme(QStringLiteral("scheme"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expression);
        const Effect effect
            = javascriptEffect(renderingEach(QString::fromUtf8(c.expression)), parameters);
        // The documentation is built against a scheme, which is how role colours can show their
        // current values there.
        const QString documentation = effect.getDataDocumentation(scheme);
        EXPECT_TRUE(documentation.contains(QString::fromUtf8(c.documented)))
            << documentation.toStdString();
        ASSERT_FALSE(preview.run(effect));
        const QList<RgbColor> lights = allLights(2, c.color);
        EXPECT_EQ(preview.frames().settledOn(lights), lights);
    }
}

TEST_F(JavaScriptEffects, NewValuesAndSchemesReachTheRunningProgramWithoutRestartingIt)
{
    // The blue channel counts the frames since the program started.
    const Effect effect = javascriptEffect(
        QStringLiteral("let frames = 0;\n"
                       "function render(light, params, colors) {\n"
                       "    if (light.index === 0)\n"
                       "        frames += 1;\n"
                       "    return rgb(params.level, colors.primary.g, Math.min(frames, 255));\n"
                       "}\n"),
        {EffectParameter_Integer("level", 10, 0, 255)});
    RunningPreview preview(2);
    ASSERT_FALSE(preview.run(effect));
    // Waits until the level 10 shows and at least three frames have been counted, then keeps the
    // count reached.
    const qint64 counted = preview
                               .lightsOnceThey([](const QList<RgbColor> &lights) {
                                   return lights[0].r() == 10 && lights[0].b() >= 3;
                               })[0]
                               .b();

    QList<EffectParameter> level{EffectParameter_Integer("level", 20, 0, 255)};
    // Only the level changes. Had the program restarted, frames would count again from 0, and blue
    // would fall back below the count read before.
    ASSERT_FALSE(preview.run(effect.copyWith({.parameters = level})));
    const QList<RgbColor> changed
        = preview.lightsOnceThey([](const QList<RgbColor> &lights) { return lights[0].r() == 20; });
    EXPECT_GT(changed[0].b(), counted) << "the program started again";

    quor::OrderedMap<ColorRole, RgbColor> roles;
    roles.insert(ColorRole::primary, RgbColor(0, 77, 0));
    // This scheme's primary has green 77; red must still be 20, so the new level outlasts the
    // scheme change, and blue keeps rising across it.
    test::await(preview->setColorScheme(EffectColorScheme("other", "Other", roles)));
    const QList<RgbColor> rescheme
        = preview.lightsOnceThey([](const QList<RgbColor> &lights) { return lights[0].g() == 77; });
    EXPECT_EQ(rescheme[0].r(), 20);
    EXPECT_GT(rescheme[0].b(), changed[0].b()) << "the program started again";
}

TEST_F(JavaScriptEffects, CompileErrorsCarryTheParsersLinesAndLeaveTheRunningEffect)
{
    struct Case
    {
        const char *source;
        QList<qint32> lines;
    };
    const Case cases[] = {
        {"function render(light) {\n    return [1, 2;\n}\n", {2}},
        {"function render() {\n    let a = 1;\n    let a = 2;\n}\n", {3}},
        {"\"use strict\";\nwith (Math) {}\nfunction render() {}\n", {2}},
        {"return rgb(1, 2, 3);\n", {1}},
    };
    RunningPreview preview(3);
    test::ErrorStream errors;
    // A good effect runs first, so the end of the test can show that no failed compile replaced
    // it.
    ASSERT_FALSE(preview.run(javascriptEffect(renderingEach(QStringLiteral("rgb(10, 20, 30)")))));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        const Effect broken = javascriptEffect(QString::fromUtf8(c.source));
        // A compile error is both returned by run and posted on the stream.
        const std::optional<EffectError> failure = preview.run(broken);
        ASSERT_TRUE(failure && failure->is<EffectError_CompileError>());
        const auto &error = failure->as<EffectError_CompileError>();
        EXPECT_EQ(error.effectId(), broken.id());
        EXPECT_TRUE(error.message().startsWith(u"SyntaxError")) << error.message().toStdString();
        EXPECT_EQ(error.lineNumbers(), c.lines);
        EXPECT_EQ(errors.nextFor(broken.id()), *failure);

        // Storing the effect checks it with the same parser.
        test::await(broken.write());
        // Writing posts the same error again, equal to the one run returned.
        EXPECT_EQ(errors.nextFor(broken.id()), *failure);
        // Removes the stored effect so the next case and later tests never see it.
        test::await(Effect::deleteById(broken.id()));
    }
    const QList<RgbColor> lights = allLights(3, {10, 20, 30});
    EXPECT_EQ(preview.frames().settledOn(lights), lights);
}

TEST_F(JavaScriptEffects, RuntimeErrorsCarryTheLineThatThrewAndParkTheEffect)
{
    struct Case
    {
        const char *source;
        bool atStart;
        const char *message;
        QList<qint32> lines;
    };
    const Case cases[] = {
        {"function render(light) {\n    return light.missing.x;\n}\n", false, "TypeError", {2}},
        {"function helper() {\n    throw new Error(\"bad colour\");\n}\n"
         "function render() {\n    return helper();\n}\n",
         false,
         "Error: bad colour",
         {2}},
        {"function render() {\n    return paletteAt(null, 0);\n}\n", false, "TypeError", {2}},
        // The engine finds the stack full on entering the function.
        {"function render(light) {\n    return render(light);\n}\n", false, "RangeError", {1}},
        {"function render() {\n    throw \"oops\";\n}\n", false, "Uncaught exception: oops", {}},
        {"function render() {\n    return 5;\n}\n",
         false,
         "render() returned 5 instead of a colour {r, g, b}",
         {}},
        {"\n\nthrow new Error(\"at start\");\nfunction render() {}\n",
         true,
         "Error: at start",
         {3}},
        {"\nthrow \"early\";\n", true, "Uncaught exception: early", {2}},
        {"var render = 1;\n", true, "defines no function render", {}},
    };
    // Filling the stack takes a while on a busy machine; it must still end in the RangeError.
    const ScriptBudgets ample(10s, 10s);
    RunningPreview preview(3);
    test::ErrorStream errors;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        const Effect effect = javascriptEffect(QString::fromUtf8(c.source));
        const std::optional<EffectError> failure = preview.run(effect);
        // run reports only start failures, so its result is present exactly in the atStart cases.
        EXPECT_EQ(failure.has_value(), c.atStart);
        const EffectError reported = errors.nextFor(effect.id());
        ASSERT_TRUE(reported.is<EffectError_RuntimeError>()) << reported.toString().toStdString();
        const auto &error = reported.as<EffectError_RuntimeError>();
        EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.message)))
            << error.message().toStdString();
        EXPECT_EQ(error.lineNumbers(), c.lines);
        if (c.atStart) {
            // A start failure is one error, seen the same on both paths.
            EXPECT_EQ(*failure, reported);
        } else {
            // A failure inside render is followed by a second error saying the effect was parked.
            EXPECT_EQ(errors.nextFor(effect.id()),
                      EffectError(EffectError_EffectParked(effect.id())));
        }
    }
}

TEST_F(JavaScriptEffects, AnEndlessLoopIsStoppedAndTheEngineStaysResponsive)
{
    const QString quiet = renderingEach(QStringLiteral("rgb(0, 0, 0)"));
    struct Case
    {
        QString source;
        bool atStart;
    };
    // The toString case loops when the engine turns the thrown object into a message. The last two
    // define a setter on every object for one property name, which loops once the engine assigns
    // that name on an object it builds. As the atStart flags record, that happens during a frame
    // for low and during the start for primary.
    const Case cases[] = {
        {QStringLiteral("function render(light) {\n    while (true) {}\n}\n"), false},
        {QStringLiteral("for (;;) {}\n"), true},
        // Loops where the engine itself reaches into the program's objects.
        {QStringLiteral("function render() {\n"
                        "    throw { toString: function () { for (;;) {} } };\n"
                        "}\n"),
         false},
        {QStringLiteral("Object.defineProperty(Object.prototype, \"low\",\n"
                        "    { set: function () { for (;;) {} } });\n")
             + quiet,
         false},
        {QStringLiteral("Object.defineProperty(Object.prototype, \"primary\",\n"
                        "    { set: function () { for (;;) {} } });\n")
             + quiet,
         true},
    };
    // 5 ms per frame and 50 ms for the start keep each endless loop short.
    const ScriptBudgets small(5ms, 50ms);
    RunningPreview preview(4);
    test::ErrorStream errors;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        const Effect effect = javascriptEffect(c.source);
        // The stream always reports the exceeded budget; at start run returns it as well, and
        // otherwise the effect is parked next.
        const EffectError exceeded = EffectError_RuntimeExceeded(effect.id());
        const std::optional<EffectError> failure = preview.run(effect);
        EXPECT_EQ(failure, c.atStart ? std::optional(exceeded) : std::nullopt);
        EXPECT_EQ(errors.nextFor(effect.id()), exceeded);
        if (!c.atStart) {
            EXPECT_EQ(errors.nextFor(effect.id()),
                      EffectError(EffectError_EffectParked(effect.id())));
        }
    }

    (void)test::await(Effect::list());
    // What the program replaces does not reach the engine's own use of it.
    ASSERT_FALSE(
        preview.run(javascriptEffect(QStringLiteral("Object.freeze = function () { for (;;) {} };\n"
                                                    "Object.keys = null;\n"
                                                    "Uint8ClampedArray = null;\n")
                                     + renderingEach(QStringLiteral("rgb(1, 2, 3)")))));
    // The lights reach 1, 2, 3, so rendering went on even though the program replaced
    // Object.freeze with a loop and set Object.keys and Uint8ClampedArray to null.
    const QList<RgbColor> lights = allLights(4, {1, 2, 3});
    EXPECT_EQ(preview.frames().settledOn(lights), lights);
}

// A busy machine can hold up a frame now and then, and the first frame also compiles what render
// calls: only an effect that keeps overrunning is too slow.
TEST_F(JavaScriptEffects, AFrameThatOverrunsNowAndThenDoesNotStopTheEffect)
{
    // A stall in frame 1 only, in frame 3 only, and in one frame of every three, which makes five
    // of the first fifteen.
    const char *const stalledFrames[] = {"frames === 1", "frames === 3", "frames % 3 === 0"};
    const ScriptBudgets small(5ms, 50ms);
    RunningPreview preview(3);
    test::ErrorStream errors;
    for (const char *stalled : stalledFrames) {
        SCOPED_TRACE(stalled);
        // The blue channel counts the frames; a stalled frame never ends by itself.
        const Effect effect
            = javascriptEffect(QStringLiteral("let frames = 0;\n"
                                              "function render(light) {\n"
                                              "    if (light.index === 0) {\n"
                                              "        frames += 1;\n"
                                              "        if (%1)\n"
                                              "            for (;;) {}\n"
                                              "    }\n"
                                              "    return rgb(0, 0, Math.min(frames, 255));\n"
                                              "}\n")
                                   .arg(QString::fromUtf8(stalled)));
        ASSERT_FALSE(preview.run(effect));
        // Each stalled frame is cut off by the 5 ms budget, yet frames still counts it, because it
        // is incremented before the loop; fifteen counted frames are awaited.
        preview.lightsOnceThey([](const QList<RgbColor> &lights) { return lights[0].b() >= 15; });
        // Not even an exceeded error is posted, which sets these stalls apart from an effect that
        // keeps overrunning.
        EXPECT_EQ(errorsAbout(errors, effect.id()), QList<EffectError>{});
    }
}

TEST_F(JavaScriptEffects, AnEffectThatKeepsOverrunningIsParkedAndRunsAgainOnceItKeepsUp)
{
    RunningPreview preview(3);
    test::ErrorStream errors;
    const Effect effect = javascriptEffect(renderingEach(QStringLiteral("rgb(1, 2, 3)")));
    ASSERT_FALSE(preview.run(effect));
    const QList<RgbColor> shown = allLights(3, {1, 2, 3});
    // The effect must be showing its colours before the budgets shrink.
    ASSERT_TRUE(preview.frames().reaches(shown));
    {
        // No frame can keep to a microsecond.
        const ScriptBudgets tight(1us, 1us);
        // First the budget is exceeded, then the effect is parked, and a parked effect leaves the
        // lights dark.
        EXPECT_EQ(errors.nextFor(effect.id()),
                  EffectError(EffectError_RuntimeExceeded(effect.id())));
        EXPECT_EQ(errors.nextFor(effect.id()), EffectError(EffectError_EffectParked(effect.id())));
        EXPECT_TRUE(preview.frames().reaches(allLights(3, {0, 0, 0})));
    }
    // Any frame keeps to a second; no edit is needed to bring the effect back.
    const ScriptBudgets ample(1s, 1s);
    // The microsecond budgets were reset when their scope ended. Under a second per frame the
    // parked effect renders again, and its colours come back without being run anew.
    EXPECT_TRUE(preview.frames().reaches(shown));
    // Only the two errors from the tight budgets are there; coming back posts none.
    EXPECT_EQ(errorsAbout(errors, effect.id()).size(), 2);
}

TEST_F(JavaScriptEffects, MixLayersRunTheirProgramsAndAFailingLayerIsLeftOut)
{
    RunningPreview preview(3);
    test::ErrorStream errors;
    const Effect below = javascriptEffect(renderingEach(QStringLiteral("rgb(100, 0, 0)")));
    const Effect above = javascriptEffect(renderingEach(QStringLiteral("rgb(0, 0, light.index)")));
    const Effect broken = javascriptEffect(QStringLiteral("function render( {\n"));
    const Effect throwing = javascriptEffect(
        renderingEach(QStringLiteral("light.index === 1 ? null.x : rgb(0, 0, 0)")));
    const EffectMix mix("mix",
                        "Mix",
                        {Layer("below", below, {}, Blend::normal),
                         Layer("broken", broken, {}, Blend::normal),
                         Layer("above", above, {}, Blend::add),
                         Layer("throwing", throwing, {}, Blend::normal)},
                        std::nullopt,
                        std::nullopt);
    test::await(preview->runEffectMix(mix));
    // The broken layer fails to compile, and the throwing one fails at light 1 and is parked;
    // neither stops the mix.
    EXPECT_TRUE(errors.nextFor(broken.id()).is<EffectError_CompileError>());
    EXPECT_TRUE(errors.nextFor(throwing.id()).is<EffectError_RuntimeError>());
    EXPECT_EQ(errors.nextFor(throwing.id()), EffectError(EffectError_EffectParked(throwing.id())));
    // Had the throwing layer stayed, normal blending would give black at lights 0 and 2. Red 100
    // on every light shows the whole layer is left out. Blue is each light's index, added by the
    // add-blended layer.
    const QList<RgbColor> expected{{100, 0, 0}, {100, 0, 1}, {100, 0, 2}};
    EXPECT_EQ(preview.frames().settledOn(expected), expected);
}

TEST_F(JavaScriptEffects, TheBuiltinFunctionsAreTheDocumentedOnesAndDoWhatTheReferenceSays)
{
    QFile reference(QStringLiteral(":/data/js_docs.md"));
    ASSERT_TRUE(reference.open(QIODevice::ReadOnly));
    QStringList documented;
    // Captures the name in each line that starts with ### followed by a backquoted name and an
    // opening parenthesis.
    static const QRegularExpression heading(QStringLiteral("^### `(\\w+)\\("),
                                            QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch &match :
         heading.globalMatch(QString::fromUtf8(reference.readAll())))
        documented.append(match.captured(1));
    // Sorted, to match the sort() the program applies to its own list.
    documented.sort();

    // The program's global functions before it declares any, told by what it throws.
    RunningPreview preview(1);
    // The joined list comes back as the runtime error's message, since a thrown string is reported
    // after Uncaught exception. filter gets this as its second argument, so this inside the
    // callback is the global object too.
    const std::optional<EffectError> listed = preview.run(
        javascriptEffect(QStringLiteral("throw Object.keys(this).filter(function (name) {\n"
                                        "    return typeof this[name] === \"function\";\n"
                                        "}, this).sort().join(\",\");\n")));
    ASSERT_TRUE(listed && listed->is<EffectError_RuntimeError>());
    // A global function missing from the reference, or a documented one missing from the program,
    // makes the two lists differ.
    EXPECT_EQ(listed->as<EffectError_RuntimeError>().message(),
              QStringLiteral("Uncaught exception: ") + documented.join(u','));

    struct Case
    {
        const char *expression;
        RgbColor color;
    };
    // hsv(210, 1, 0.5): value 0.5 gives 128 for the top channel, and a hue 30 degrees past cyan
    // leaves green at half that, 64. -150 is the same hue as 210: with saturation 0.5, blue is
    // 255, red 128 and green 191. The other cases: mixColor at 0.5 halves each sum; clamp gives
    // 255, lerp 15 and fract(2.75) * 100 gives 75; smoothstep at 0.5 gives 0.5; wave gives 1 at
    // 0.5 and 0 at 1; an empty palette gives black.
    const Case cases[] = {
        {"rgb(1, 2, 3)", {1, 2, 3}},
        {"hsv(210, 1, 0.5)", {0, 64, 128}},
        {"hsv(-150, 0.5, 1)", {128, 191, 255}},
        {"mixColor(rgb(0, 0, 0), rgb(100, 200, 50), 0.5)", {50, 100, 25}},
        {"scaleColor(rgb(100, 50, 10), 2)", {200, 100, 20}},
        {"paletteAt([rgb(0, 0, 0), rgb(100, 100, 100)], 1.125)", {25, 25, 25}},
        {"paletteAt([], 0.5)", {0, 0, 0}},
        {"rgb(clamp(300, 0, 255), lerp(10, 20, 0.5), fract(2.75) * 100)", {255, 15, 75}},
        {"rgb(smoothstep(0, 1, 0.5) * 100, wave(0.5) * 100, wave(1) * 100)", {50, 100, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expression);
        ASSERT_FALSE(preview.run(javascriptEffect(renderingEach(QString::fromUtf8(c.expression)))));
        const QList<RgbColor> lights = allLights(1, c.color);
        EXPECT_EQ(preview.frames().settledOn(lights), lights);
    }
}

} // namespace
