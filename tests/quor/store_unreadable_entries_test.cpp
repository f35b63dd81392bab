/*
 * Checks how the engine loads a state file that parses as JSON but holds entries of the wrong
 * shape. Each Section wraps one part of the store in make, list and delete calls through the
 * engine API. Its key names the top-level object in the state file that holds that part. A case
 * first builds entries "1" and "2" through the engine and reads the file the engine wrote. It then
 * damages one place with edited() and starts again on those bytes. Finally it checks what
 * survives, the single kept copy, the error status and its message, and that a later restart is
 * clean.
 */
#include "effect_test_samples.h"
#include "own_store_folder.h"
#include "quor/api/effect.h"
#include "quor/api/effect_color.h"
#include "quor/api/effect_mix.h"
#include "quor/api/engine_status.h"
#include "quor/api/fixture.h"
#include "quor/api/fixture_device.h"
#include "quor/api/midi.h"
#include "quor/api/scene.h"
#include "quor/api/ui.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// One section of the store as a user sees it through the engine: entries with a name, made and
// deleted one at a time.
struct Section
{
    // Top-level key of this section in the state file; the test edits only the value under it.
    QString key;
    std::function<void(const QString &name)> make;
    // Lists the names in the order the engine returns them, and the tests compare that order with
    // their expected lists.
    std::function<QStringList()> names;
    std::function<void(const QString &name)> remove;
};

// Collects name() of each item in list order; an empty list gives an empty QStringList.
template<class Item>
QStringList namesOf(const QList<Item> &items)
{
    QStringList names;
    for (const Item &item : items)
        names.append(item.name());
    return names;
}

// Returns the first item whose name matches. When none does it throws, so a case that looks up a
// lost entry fails with that message instead of acting on another entry.
template<class Item>
Item named(const QList<Item> &items, const QString &name)
{
    for (const Item &item : items) {
        if (item.name() == name)
            return item;
    }
    throw std::runtime_error("nothing is named " + name.toStdString());
}

// Effects and effect mixes are kept alike.
template<class Value>
Section library(const char *key)
{
    // Effect and EffectMix share create, copyWith, write, list and deleteById, so one template
    // builds both sections; delete looks the id up by name first.
    return {
        QString::fromLatin1(key),
        [](const QString &name) { test::await(Value::create().copyWith({.name = name}).write()); },
        [] { return namesOf(test::await(Value::list())); },
        [](const QString &name) {
            test::await(Value::deleteById(named(test::await(Value::list()), name).id()));
        },
    };
}

const Section effects = library<Effect>("effects");
const Section mixes = library<EffectMix>("effectMixes");

// Colour schemes are listed with readAll and each one deletes itself, so they need a section of
// their own.
const Section schemes{
    QStringLiteral("colorSchemes"),
    [](const QString &name) {
        test::await(EffectColorScheme::create().copyWith({.name = name}).write());
    },
    [] { return namesOf(test::await(EffectColorScheme::readAll())); },
    [](const QString &name) {
        test::await(named(test::await(EffectColorScheme::readAll()), name).delete_());
    },
};

const Section scenes{
    QStringLiteral("scenes"),
    [](const QString &name) {
        // Scene::create yields a scene that is written in a second await; each scene gets a sample
        // scheme built from its own name.
        test::await(test::await(Scene::create(name, test::sampleScheme(name))).write());
    },
    [] { return namesOf(test::await(Scene::list())); },
    [](const QString &name) {
        // The list holds SceneItem summaries, so the full scene is read by id before it can be
        // deleted.
        const SceneItem item = named(test::await(Scene::list()), name);
        test::await(test::await(Scene::read(item.id())).delete_());
    },
};

const Section fixtures{
    QStringLiteral("fixtures"),
    [](const QString &name) { test::await(Fixture::create(name).write()); },
    [] { return namesOf(test::await(Fixture::all())); },
    [](const QString &name) { test::await(named(test::await(Fixture::all()), name).delete_()); },
};

const Section devices{
    QStringLiteral("fixtureDevices"),
    [](const QString &name) {
        // The device id is "id-" followed by the name, which keeps the ids of the devices in one
        // case apart; the remaining arguments are fixed values.
        test::await(FixtureDevice(QStringLiteral("id-") + name,
                                  name,
                                  QStringLiteral("Model"),
                                  12,
                                  30,
                                  1.0,
                                  FixtureHealth_Ok(),
                                  QStringLiteral("{}"))
                        .add());
    },
    [] { return namesOf(test::await(FixtureDevice::all())); },
    [](const QString &name) {
        test::await(named(test::await(FixtureDevice::all()), name).delete_());
    },
};

// A binding is named after its note; each activates a scene of its own.
const Section midiBindings{
    QStringLiteral("midi"),
    [](const QString &name) {
        // The scene is written before the binding refers to its id.
        const Scene scene = test::await(Scene::create(name, test::sampleScheme(name)));
        test::await(scene.write());
        const MidiPortId port(QStringLiteral("Virtual Keyboard"),
                              MidiPortUniqueId_String(QStringLiteral("virtual-keyboard")));
        // The note is the name read as a number, so "1" gives note 1 on channel 0 of the virtual
        // keyboard port.
        test::await(MidiBinding(MidiEvent(port, 0, quint8(name.toUInt())),
                                MidiAction_ActivateScene(scene.id()))
                        .add());
    },
    [] {
        QStringList notes;
        // Bindings are listed by their note in decimal, which matches the names make was given.
        for (const MidiBinding &binding : test::await(MidiBinding::list()))
            notes.append(QString::number(binding.event().note()));
        return notes;
    },
    [](const QString &name) {
        // Removes every binding whose note matches, not just the first.
        for (const MidiBinding &binding : test::await(MidiBinding::list())) {
            if (QString::number(binding.event().note()) == name)
                test::await(binding.remove());
        }
    },
};

// Replaces the value at `path` inside `value` (object keys, or list indices as numbers) with
// `replacement`, or removes it when that is undefined.
QJsonValue edited(const QJsonValue &value, QStringList path, const QJsonValue &replacement)
{
    // An empty path replaces the value itself; the case where the scenes section is a list uses
    // this to swap the whole section for [1].
    if (path.isEmpty())
        return replacement;
    // Takes one step per call. Example: the path items, 0, effect, name with Undefined descends
    // into the items list, then its element 0, then the effect object. At the end it drops the
    // name key, rebuilding each level on the way back out.
    const QString step = path.takeFirst();
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        // List steps are read as numbers, and the edited element is put back at the same index.
        const qsizetype index = step.toLongLong();
        array.replace(index, edited(array.at(index), path, replacement));
        return array;
    }
    // A value that is not an object reads as an empty object here, so a step into a missing key
    // starts a new object.
    QJsonObject object = value.toObject();
    const QJsonValue inner = edited(object.value(step), path, replacement);
    // Undefined coming back means the last key is removed; any other value replaces or adds it.
    if (inner.isUndefined())
        object.remove(step);
    else
        object.insert(step, inner);
    return object;
}

// Reads the whole file. A file that cannot be opened counts as a test failure and yields an empty
// array.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

class StoreWithUnreadableEntries : public test::OwnStoreFolder
{
protected:
    // Gives the full path of the one set-aside file, taken as a name in the state file's folder.
    // With none or more than one it returns an empty string, which the tests reject.
    QString keptCopy() const
    {
        const QStringList kept = setAside();
        return kept.size() == 1 ? QFileInfo(stateFile()).dir().filePath(kept.first()) : QString();
    }
};

// A store that parses but holds an entry of the wrong shape, from a hand edit, a restored backup
// or another version: that entry is left out and everything else stays in use; the file as it
// was is kept beside the store, and the user is told where.
TEST_F(StoreWithUnreadableEntries, TheRestIsUsedAndTheFileAsItWasIsKept)
{
    // Marks cases that delete a key instead of replacing it; edited() removes the key when it
    // meets this value.
    const QJsonValue removed = QJsonValue::Undefined;
    struct Case
    {
        const char *name;
        const Section &section;
        // Where the section's stored form is damaged, and with what.
        QStringList path;
        QJsonValue replacement;
        // The names the section should still list after the damaged start.
        QStringList readable;
    };
    // Damaging element 0 loses entry "1" and leaves second. Damaging the whole list leaves none.
    // Damaging the active or lastId field of the scenes section leaves both entries readable.
    const QStringList both{QStringLiteral("1"), QStringLiteral("2")};
    const QStringList second{QStringLiteral("2")};
    const QStringList none;
    const Case cases[] = {
        {"an effect's parameters are a text",
         effects,
         {"items", "0", "effect", "parameters"},
         "x",
         second},
        {"an effect without a name", effects, {"items", "0", "effect", "name"}, removed, second},
        {"the effects are an object", effects, {"items"}, QJsonObject{{"a", 1}}, none},
        {"a mix's layers are a number", mixes, {"items", "0", "mix", "layers"}, 3, second},
        {"a mix without a name", mixes, {"items", "0", "mix", "name"}, removed, second},
        {"the mixes are a text", mixes, {"items"}, "mixes", none},
        {"a role's colour is red", schemes, {"items", "0", "roles", "0", "color"}, "red", second},
        {"a scheme without roles", schemes, {"items", "0", "roles"}, removed, second},
        {"the schemes are a number", schemes, {"items"}, 2, none},
        {"a scene's fixtures are a number", scenes, {"items", "0", "fixtures"}, 4, second},
        {"a scene without a colour scheme", scenes, {"items", "0", "colorScheme"}, removed, second},
        {"the scenes are an object", scenes, {"items"}, QJsonObject{{"a", 1}}, none},
        {"the active id is a text", scenes, {"active"}, "3", both},
        {"the last id given out is a text", scenes, {"lastId"}, "2", both},
        {"the scenes section is a list", scenes, {}, QJsonArray{1}, none},
        {"a fixture's width is a text", fixtures, {"items", "0", "width"}, "-5", second},
        {"a fixture without a name", fixtures, {"items", "0", "name"}, removed, second},
        {"the fixtures are a text", fixtures, {"items"}, "x", none},
        {"a device's fps is fast", devices, {"devices", "0", "fps"}, "fast", second},
        {"a device without a model", devices, {"devices", "0", "model"}, removed, second},
        {"the devices are a number", devices, {"devices"}, 5, none},
        {"a binding's note is 300", midiBindings, {"bindings", "0", "note"}, 300, second},
        {"a binding without a scene", midiBindings, {"bindings", "0", "sceneId"}, removed, second},
        {"the bindings are an object", midiBindings, {"bindings"}, QJsonObject(), none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without the colour scheme a new store starts with, so that every entry is the test's.
        startWith(QByteArrayLiteral("{}"));
        // Two entries, so that one can be damaged while the other shows the rest still works; the
        // cases expect "1" at index 0.
        c.section.make(QStringLiteral("1"));
        c.section.make(QStringLiteral("2"));
        // The engine's own output is edited, so only the chosen place differs from a valid store.
        QJsonObject document = QJsonDocument::fromJson(readFile(stateFile())).object();
        document.insert(c.section.key,
                        edited(document.value(c.section.key), c.path, c.replacement));
        // Kept to compare byte for byte with the copy set aside.
        const QByteArray damaged = QJsonDocument(document).toJson();
        startWith(damaged);

        EXPECT_EQ(c.section.names(), c.readable);
        const QString kept = keptCopy();
        // On failure, prints whatever was set aside, which tells no copy apart from several.
        ASSERT_FALSE(kept.isEmpty()) << setAside().join(u' ').toStdString();
        EXPECT_EQ(readFile(kept), damaged);
        // The damaged start shows as an error status whose message holds the kept copy's path and
        // the phrase "could not be read".
        const EngineStatus status = test::await(getEngineStatus());
        ASSERT_TRUE(status.is<EngineStatus_Error>()) << status.toString().toStdString();
        const EngineError &error = status.as<EngineStatus_Error>().field0();
        ASSERT_TRUE(error.is<EngineError_Unexpected>()) << status.toString().toStdString();
        const QString message = error.as<EngineError_Unexpected>().field0();
        EXPECT_TRUE(message.contains(kept)) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("could not be read"))) << message.toStdString();

        // The rest is used as usual: a new entry beside it, a readable one deleted.
        c.section.make(QStringLiteral("9"));
        // Example: readable {"2"} gives {"2","9"} and, after "2" is deleted, {"9"}. None gives
        // {"9"} with nothing deleted. Both gives {"1","2","9"} and then {"2","9"}.
        QStringList expected = c.readable + QStringList{QStringLiteral("9")};
        if (!c.readable.isEmpty()) {
            c.section.remove(c.readable.first());
            expected.removeFirst();
        }
        EXPECT_EQ(c.section.names(), expected);

        // The restart reads the store the engine left after these changes. It must list the same
        // names, keep the one copy unchanged and report Running, so the error belongs only to the
        // start that found the damage.
        restart();
        EXPECT_EQ(c.section.names(), expected) << "nothing more is lost";
        EXPECT_EQ(setAside(), QStringList{QFileInfo(kept).fileName()}) << "no second copy";
        EXPECT_EQ(readFile(kept), damaged);
        EXPECT_EQ(test::await(getEngineStatus()), EngineStatus(EngineStatus_Running()));
    }
}

// What cannot be read of a single stored value is left out, and the engine uses its default.
TEST_F(StoreWithUnreadableEntries, AValueThatCannotBeReadTakesItsDefault)
{
    // Raw state bytes and the window size the engine should report for them.
    struct Case
    {
        const char *name;
        QByteArray state;
        UIConfig window;
    };
    // Each field falls back on its own. A text width gives width 1280 and keeps height 700. A list
    // height keeps width 900 and gives 800. A ui value that is a number gives both defaults.
    const Case cases[] = {
        {"a width as a text",
         R"({"ui": {"windowWidth": "900", "windowHeight": 700}})",
         {1280.0, 700.0}},
        {"a height as a list",
         R"({"ui": {"windowWidth": 900, "windowHeight": [700]}})",
         {900.0, 800.0}},
        {"the window as a number", R"({"ui": 900})", {1280.0, 800.0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startWith(c.state);
        EXPECT_EQ(test::await(UIConfig::read()), c.window);
        const QString kept = keptCopy();
        ASSERT_FALSE(kept.isEmpty());
        EXPECT_EQ(readFile(kept), c.state);
        // The start is still reported as an error even though only one value was dropped.
        EXPECT_TRUE(test::await(getEngineStatus()).is<EngineStatus_Error>());
        // Writing and restarting shows that the tidied store is used from then on and that no
        // second copy is made.
        test::await(UIConfig(1000.0, 600.0).write());
        restart();
        EXPECT_EQ(test::await(UIConfig::read()), UIConfig(1000.0, 600.0));
        EXPECT_EQ(setAside().size(), 1);
    }
}

// A store that cannot be tidied up (no save succeeds) is not copied again at every start.
TEST_F(StoreWithUnreadableEntries, AnIdenticalCopyIsNotMadeTwice)
{
    // effects.items is a number, so the effects section cannot be read.
    const QByteArray state = R"({"effects": {"items": 3}})";
    startWith(state);
    const QString kept = keptCopy();
    ASSERT_FALSE(kept.isEmpty());
    // The earlier start's tidy-up is undone, as if its save had not reached the disk.
    QFile file(stateFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Writes the very bytes that were kept, so the next start meets content identical to the
    // existing copy.
    file.write(state);
    file.close();
    restart();
    // The existing copy serves the new start too: there is still one file, and the error names
    // that same path.
    EXPECT_EQ(setAside(), QStringList{QFileInfo(kept).fileName()});
    const EngineStatus status = test::await(getEngineStatus());
    ASSERT_TRUE(status.is<EngineStatus_Error>());
    EXPECT_TRUE(status.toString().contains(kept)) << status.toString().toStdString();
}

} // namespace
