/*
 * Tests effects against the engine: creation, round trips including long parameter lists, the
 * narrowing of numbers to 32 bits, replacement and deletion, and embedding copies that name their
 * library effect. It also covers updateEmbeddedInstances' reply pair, JSON texts, the generated
 * data documentation for WGSL and JavaScript, and file round trips with malformed files. The last
 * group checks compile errors: writing a WGSL effect with unbalanced brackets still succeeds, but
 * each open ErrorStream receives a CompileError. The stream test posts raw engine messages to a
 * stream's port to check how each error variant is decoded and that an unknown tag ends the
 * stream.
 */
#include "effect_test_samples.h"
#include "preview_streams.h"
#include "support/await.h"
#include "support/decode_error.h"
#include "support/engine_failure.h"
#include "support/engine_test.h"
#include "support/file_folder.h"
#include "support/ids.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class EffectOperations : public test::EngineTest
{
protected:
    // Ids of every stored effect, used for membership checks and before/after comparisons.
    static QStringList listedIds() { return test::idsOf(test::await(Effect::list())); }
};

TEST_F(EffectOperations, CreateGivesFreshUnstoredEffects)
{
    const Effect first = Effect::create();
    const Effect second = Effect::create();
    EXPECT_NE(first.id(), second.id());
    EXPECT_FALSE(first.id().isEmpty());
    EXPECT_FALSE(first.embeddedFrom().has_value());
    // A new effect comes with non-empty starter source.
    EXPECT_FALSE(first.source().isEmpty());
    EXPECT_FALSE(listedIds().contains(first.id()));
}

TEST_F(EffectOperations, EveryValueRoundTripsThroughTheEngine)
{
    // 300 entries alternate RGB colours and role references. The references use values outside the
    // usual ranges, such as i * 0.5 for value and -i for hue, which must come back unchanged
    // rather than clamped.
    QList<EffectColor> longPalette;
    for (int i = 0; i < 300; ++i)
        longPalette.append(
            i % 2 ? test::rgb(i % 256, 255 - i % 256, 7)
                  : test::reference(ColorRole(i % 7), ColorModifier(i * 0.5, std::nullopt, -i)));
    QList<EffectParameter> manyParameters;
    // 150 integer parameters, n0 to n149, each with range -i to 2i, plus the long palette, test a
    // large list in one message.
    for (int i = 0; i < 150; ++i)
        manyParameters.append(EffectParameter_Integer(QStringLiteral("n%1").arg(i), i, -i, 2 * i));
    manyParameters.append(EffectParameter_Palette("long", longPalette));

    // Covers the full sample, WGSL with no parameters, the large list, and an embedded copy with a
    // non-ASCII name and empty source.
    const Effect cases[] = {
        test::sampleEffect(test::uniqueId("every")),
        test::sampleEffect(test::uniqueId("wgsl"), {}, EffectRuntime::wgsl),
        test::sampleEffect(test::uniqueId("many"), manyParameters),
        test::sampleEffect(test::uniqueId("embedded"))
            .copyWith({.embeddedFrom = QStringLiteral("library-effect"),
                       .name = QStringLiteral("Ünïcödé ✨ name"),
                       .source = QString()}),
    };
    for (const Effect &effect : cases) {
        SCOPED_TRACE(effect.id().toStdString());
        test::await(effect.write());
        EXPECT_EQ(test::await(Effect::read(effect.id())), effect);
        EXPECT_TRUE(listedIds().contains(effect.id()));
        // Embedding keeps the parameter list unchanged.
        EXPECT_EQ(test::await(effect.embed()).parameters(), effect.parameters());
    }
}

TEST_F(EffectOperations, NarrowedNumbersComeBackAsTheWireKeptThem)
{
    const QString id = test::uniqueId("narrow");
    test::await(
        test::sampleEffect(id,
                           {EffectParameter_Float("f", 0.1, -1e40, 1e-50),
                            EffectParameter_Integer("i", qint64(1) << 31, -(qint64(1) << 40), 5)})
            .write());
    const QList<EffectParameter> read = test::await(Effect::read(id)).parameters();
    ASSERT_EQ(read.size(), 2);
    // as<> expects the stored kind, so the read must keep both the parameter order and each
    // parameter's kind.
    const auto &f = read[0].as<EffectParameter_Float>();
    EXPECT_EQ(f.value(), double(0.1f));
    EXPECT_NE(f.value(), 0.1);
    EXPECT_EQ(f.min(), double(std::numeric_limits<float>::lowest())) << "clamped, not infinite";
    EXPECT_EQ(f.max(), 0.0);
    const auto &i = read[1].as<EffectParameter_Integer>();
    EXPECT_EQ(i.value(), std::numeric_limits<qint32>::max());
    EXPECT_EQ(i.min(), std::numeric_limits<qint32>::min());
    EXPECT_EQ(i.max(), 5);
}

TEST_F(EffectOperations, WriteReplacesAndDeleteRemoves)
{
    const Effect effect = test::sampleEffect(test::uniqueId("replace"));
    test::await(effect.write());
    const Effect renamed = effect.copyWith({.name = QStringLiteral("Renamed")});
    test::await(renamed.write());
    EXPECT_EQ(test::await(Effect::read(effect.id())), renamed);
    const QList<EffectItem> items = test::await(Effect::list());
    // Exactly one listed item has the id, and it has the new name, so writing replaced the effect
    // instead of adding one.
    EXPECT_EQ(std::count_if(items.begin(),
                            items.end(),
                            [&](const EffectItem &item) {
                                return item.id() == effect.id() && item.name() == u"Renamed";
                            }),
              1);

    test::await(Effect::deleteById(effect.id()));
    EXPECT_FALSE(listedIds().contains(effect.id()));
    // After deletion, both reading and deleting again report the missing id.
    EXPECT_EQ(test::engineFailureText(Effect::read(effect.id())),
              QStringLiteral("EngineException(no effect has the id %1)").arg(effect.id()));
    EXPECT_EQ(test::engineFailureText(Effect::deleteById(effect.id())),
              QStringLiteral("EngineException(no effect has the id %1)").arg(effect.id()));
    EXPECT_EQ(test::engineFailureText(test::sampleEffect(QString()).write()),
              QStringLiteral("EngineException(an effect needs an id to be stored)"));
}

TEST_F(EffectOperations, EmbedCopiesUnderAFreshIdNamingItsLibraryEffect)
{
    const Effect library = test::sampleEffect(test::uniqueId("library"));
    const Effect copy = test::await(library.embed());
    EXPECT_EQ(copy.embeddedFrom(), library.id());
    EXPECT_NE(copy.id(), library.id());
    // Restoring the library id and clearing embeddedFrom gives back the library effect, so
    // embedding changes only those two fields.
    EXPECT_EQ(copy.copyWith({.id = library.id(), .embeddedFrom = std::optional<QString>()}), library)
        << "all else is the library effect's";
    EXPECT_FALSE(listedIds().contains(copy.id())) << "embedding stores nothing";
}

TEST_F(EffectOperations, UpdateEmbeddedInstancesAnswersWithAPair)
{
    const Effect library = test::sampleEffect(test::uniqueId("library"));
    const auto counts = test::await(library.updateEmbeddedInstances());
    // An unstored library effect has no copies anywhere, so both counts are zero.
    EXPECT_EQ(counts, std::make_pair(qint64(0), qint64(0)));

    const Effect copy = test::await(library.embed());
    // Calling it on an embedded copy is refused.
    EXPECT_TRUE(test::engineFailureText(copy.updateEmbeddedInstances()).contains(u"is an embedded copy"));

    // Scripts the engine's next reply for this call; its inner list holds three numbers where the
    // pair needs two, so decoding fails with a count mismatch.
    test::scriptReply("effect__effect_update_embedded_instances", "[0, [1, 2, 3]]");
    EXPECT_EQ(test::decodeErrorOf([&] { test::await(library.updateEmbeddedInstances()); }),
              "Expected 2 elements, got 3");
}

TEST_F(EffectOperations, JsonTextsOfEffectsAndItems)
{
    const Effect effect = test::sampleEffect(test::uniqueId("json"),
                                             {EffectParameter_Boolean("on", true)});
    const QJsonObject json = QJsonDocument::fromJson(test::await(effect.toJson()).toUtf8()).object();
    EXPECT_EQ(json.value(u"id").toString(), effect.id());
    // The sample effect's default runtime appears in JSON as "javascript".
    EXPECT_EQ(json.value(u"runtime").toString(), u"javascript");

    // The boolean is written under the key "flag", and the timestamps are in microseconds.
    const EffectItem item("i",
                          "Item",
                          true,
                          quor::UtcTime(std::chrono::microseconds(1'700'000'000'000'001)),
                          quor::UtcTime(std::chrono::microseconds(5)));
    const QJsonObject itemJson = QJsonDocument::fromJson(test::await(item.toJson()).toUtf8())
                                     .object();
    EXPECT_EQ(itemJson.value(u"name").toString(), u"Item");
    EXPECT_EQ(itemJson.value(u"flag").toBool(), true);
    EXPECT_EQ(itemJson.value(u"firstTimestamp").toInteger(), 1'700'000'000'000'001);
}

TEST_F(EffectOperations, WgslDataDocumentationNamesTheColoursItDraws)
{
    const Effect effect
        = test::sampleEffect("doc",
                             {EffectParameter_Float("speed", 0.5, 0, 1),
                              EffectParameter_Color("tint", test::reference(ColorRole::wash))},
                             EffectRuntime::wgsl);
    const QString text = effect.getDataDocumentation(test::sampleScheme("s"));
    EXPECT_TRUE(text.contains(u"(WGSL)")) << text.toStdString();
    // A colour parameter is shown resolved through the given scheme, together with the role it
    // came from; the sample scheme's wash is mid grey.
    EXPECT_TRUE(text.contains(u"- tint: colour, now {r: 128, g: 128, b: 128} (the scheme's wash)"));
    EXPECT_TRUE(text.contains(u"- speed: number, now 0.5 (from 0 to 1)"));
    // The text also lists the scheme's own role colours.
    EXPECT_TRUE(text.contains(u"- primary: {r: 255, g: 0, b: 0}"));
}

// A program reads a parameter as params.name only when the whole name is an identifier.
TEST_F(EffectOperations, JavaScriptDataDocumentationReadsEachNameAsAProgramCan)
{
    // Names that are not identifiers are written in bracket form with the name quoted; the
    // trailing newline shows as an escape inside the quotes.
    const std::pair<const char *, const char *> cases[] = {
        {"speed", "- params.speed: number"},
        {"my speed", "- params[\"my speed\"]: number"},
        {"speed\n", "- params[\"speed\\n\"]: number"},
    };
    for (const auto &[name, line] : cases) {
        SCOPED_TRACE(name);
        const Effect effect = test::sampleEffect("doc", {EffectParameter_Float(name, 0.5, 0, 1)});
        const QString text = effect.getDataDocumentation(test::sampleScheme("s"));
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << text.toStdString();
    }
}

// Reads and writes files in a fresh folder.
class EffectFiles : public EffectOperations, protected test::FileFolder
{};

TEST_F(EffectFiles, AnEffectSurvivesAFileRoundTripAndIsNotStored)
{
    // embeddedFrom must survive the file round trip along with all other fields.
    const Effect effect = test::sampleEffect(test::uniqueId("file"))
                              .copyWith({.embeddedFrom = QStringLiteral("from")});
    test::await(effect.writeToFile(path("glow.kveffect")));
    EXPECT_EQ(test::await(Effect::readFromFile(path("glow.kveffect"))), effect);
    // Writing to a file does not store the effect.
    EXPECT_FALSE(listedIds().contains(effect.id()));

    // Writing again replaces the file.
    const Effect changed = effect.copyWith({.name = QStringLiteral("Changed")});
    test::await(changed.writeToFile(path("glow.kveffect")));
    EXPECT_EQ(test::await(Effect::readFromFile(path("glow.kveffect"))), changed);
}

TEST_F(EffectFiles, MalformedAndForeignFilesFailAndStoreNothing)
{
    const QString id = test::uniqueId("valid");
    // Compact re-serialisation makes the substrings replaced below, such as "max":100, match
    // exactly.
    const QByteArray validEffect = QJsonDocument(
                                       QJsonDocument::fromJson(
                                           test::await(test::sampleEffect(id).toJson()).toUtf8()))
                                       .toJson(QJsonDocument::Compact);
    // Wraps an effect object in the file envelope with format "kveffect" and a version, which
    // defaults to 1.
    const auto file = [&](const QByteArray &effectJson, const QByteArray &version = "1") {
        return "{\"format\": \"kveffect\", \"version\": " + version + ", \"effect\": " + effectJson
               + "}";
    };
    // Four edits of the valid effect: a non-numeric max, an unknown colour role, a channel one
    // past 255, and the name key renamed so that name is missing.
    QByteArray badParameter = validEffect;
    badParameter.replace("\"max\":100", "\"max\":\"high\"");
    QByteArray badRole = validEffect;
    badRole.replace("\"role\":\"spot\"", "\"role\":\"spotlight\"");
    QByteArray badChannel = validEffect;
    badChannel.replace("[255,128,0]", "[256,128,0]");
    QByteArray noName = validEffect;
    noName.replace("\"name\":\"Sample", "\"title\":\"Sample");

    // Messages begin with the file name, and field errors give the JSON path inside the effect,
    // such as effect.parameters[4].max.
    const test::UnreadableFile files[] = {
        {"empty", "", "empty.kveffect: is not an effect file (illegal value at offset 0)"},
        {"truncated",
         file(validEffect).left(40),
         "truncated.kveffect: is not an effect file (unterminated string at offset 41)"},
        {"plain list", "[1, 2]", "plain list.kveffect: is not an effect file"},
        {"mix file",
         R"({"format": "kvmix", "version": 1, "mix": {}})",
         "mix file.kveffect: is not an effect file (its format is \"kvmix\")"},
        {"newer",
         file(validEffect, "2"),
         "newer.kveffect: was written by a newer version (effect file version 2)"},
        {"no effect",
         R"({"format": "kveffect", "version": 1})",
         "no effect.kveffect: effect is not an object"},
        {"bad parameter",
         file(badParameter),
         "bad parameter.kveffect: effect.parameters[4].max is not a number"},
        {"bad role",
         file(badRole),
         "bad role.kveffect: effect.parameters[2].colors[4].role is not a colour role"},
        {"bad channel",
         file(badChannel),
         "bad channel.kveffect: effect.parameters[1].value.rgb[0] is not a channel value from 0 to "
         "255"},
        {"no name", file(noName), "no name.kveffect: effect.name is missing"},
    };
    const QStringList before = listedIds();
    test::expectUnreadable(*this, QStringLiteral(".kveffect"), files, [](const QString &path) {
        return Effect::readFromFile(path);
    });
    EXPECT_TRUE(test::engineFailureText(Effect::readFromFile(path("missing.kveffect")))
                    .startsWith(u"EngineException(missing.kveffect: cannot be opened"));
    // A folder with a file-like name cannot be read as an effect; only the name at the start of
    // the message is checked.
    ASSERT_TRUE(QDir().mkdir(path(QStringLiteral("folder.kveffect"))));
    EXPECT_TRUE(test::engineFailureText(Effect::readFromFile(path("folder.kveffect")))
                    .startsWith(u"EngineException(folder.kveffect: "));
    EXPECT_TRUE(test::engineFailureText(test::sampleEffect(id).writeToFile(path("no/such/folder/x.kveffect")))
                    .startsWith(u"EngineException(cannot write "));
    // None of the failed reads or writes changed the stored list.
    EXPECT_EQ(listedIds(), before);

    writeFile("valid.kveffect", file(validEffect));
    // The unedited envelope reads back equal to the sample, so each failure above comes from its
    // own edit.
    EXPECT_EQ(test::await(Effect::readFromFile(path("valid.kveffect"))), test::sampleEffect(id));
}

TEST_F(EffectOperations, WritingAnEffectThatDoesNotCompileReportsOnEveryErrorStream)
{
    // Two streams are open at once to show that each subscriber gets its own copy of every error.
    test::ErrorStream first;
    test::ErrorStream second;
    const Effect effect
        = test::sampleEffect(test::uniqueId("broken"), {}, EffectRuntime::wgsl)
              .copyWith({.source = QStringLiteral("fn f() {\n  if (x) {\n  ]\n}\n")});
    // The write itself succeeds; the compile error is delivered only through the streams.
    test::await(effect.write());
    const EffectError expected
        = EffectError_CompileError(effect.id(),
                                   "'{' opened on line 2 is closed by ']' on line 3",
                                   {2, 3});
    EXPECT_EQ(first.next(), expected);
    EXPECT_EQ(second.next(), expected);

    // A good effect reports nothing; the broken one's next write reports again.
    test::await(test::sampleEffect(test::uniqueId("good")).write());
    test::await(effect.write());
    EXPECT_EQ(first.next(), expected);
    // Two items: one for each broken write and none for the good one. The stream is still open and
    // has not failed.
    EXPECT_EQ(first.items.size(), 2);
    EXPECT_FALSE(first.failed || first.done);
}

TEST_F(EffectOperations, WgslCompileCheckFindsUnbalancedBrackets)
{
    struct Case
    {
        const char *source;
        const char *message; // nullptr: compiles
        QList<qint32> lines;
    };
    const Case cases[] = {
        {"f(a[0], {b: 1});", nullptr, {}},
        {"/* /* */ ) */\n// )", nullptr, {}},
        {"\n\nfoo());", "unexpected ')' on line 3", {3}},
        {"{\n  [\n}", "'[' opened on line 2 is closed by '}' on line 3", {2, 3}},
        {"a(b]", "'(' opened on line 1 is closed by ']' on line 1", {1}},
        {"fn main() {\n  loop {\n", "brackets opened on lines 1, 2 are never closed", {1, 2}},
        {"x\n(", "'(' opened on line 2 is never closed", {2}},
        {"ok();\n/* open /* */", "comment opened on line 2 is not closed", {2}},
    };
    test::ErrorStream errors;
    const QString marker = test::uniqueId("marker");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        // Each case is followed by a broken marker, whose error shows that the case's has arrived.
        const Effect effect = test::sampleEffect(test::uniqueId("check"), {}, EffectRuntime::wgsl)
                                  .copyWith({.source = QString::fromUtf8(c.source)});
        test::await(effect.write());
        // The marker keeps one id for every iteration and its source "(" always fails, so its
        // error comes after the case's. A compiling case is then seen as the marker's error
        // arriving first.
        test::await(effect.copyWith({.id = marker, .source = QStringLiteral("(")}).write());
        if (c.message) {
            EXPECT_EQ(errors.next(),
                      EffectError(EffectError_CompileError(effect.id(), c.message, c.lines)));
        }
        EXPECT_EQ(errors.next().as<EffectError_CompileError>().effectId(), marker);
    }
    // Only the marker is removed; the case effects stay stored.
    test::await(Effect::deleteById(marker));
}

TEST_F(EffectOperations, ErrorStreamDeliversEveryVariant)
{
    test::ErrorStream errors;
    struct Case
    {
        const char *message;
        EffectError expected;
    };
    // Raw engine messages are posted straight to the stream's port. The first number in the inner
    // list selects the variant, and lines travel as a typed i32 list.
    const Case cases[] = {
        {R"([0, [0, "a", "m", {"typed": "i32", "values": [1, 9]}]])",
         EffectError_CompileError("a", "m", {1, 9})},
        {R"([0, [1, "b", "m", {"typed": "i32", "values": []}]])",
         EffectError_RuntimeError("b", "m", {})},
        {R"([0, [2, "c", "m"]])", EffectError_InternalError("c", "m")},
        {R"([0, [3, "d"]])", EffectError_RuntimeExceeded("d")},
        {R"([0, [4, "e"]])", EffectError_EffectParked("e")},
    };
    for (const Case &c : cases)
        ASSERT_TRUE(test::EngineControls::get().post(errors.port(), c.message));
    for (const Case &c : cases)
        EXPECT_EQ(errors.next(), c.expected);

    // Tag 5 matches no variant, so the wait lasts until the stream reports done, and it must end
    // as failed.
    ASSERT_TRUE(test::EngineControls::get().post(errors.port(), "[0, [5, \"f\"]]"));
    test::waitUntil([&] { return errors.done; });
    EXPECT_TRUE(errors.failed) << "an unknown tag ends the stream with its failure";
}

} // namespace
