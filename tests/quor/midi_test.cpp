/*
 * Tests MIDI on the engine's simulated ports: which ports are offered and connected, and the note
 * events connected ports send. It also covers the bindings that map a note on a port and channel
 * to activating a scene, and how those bindings are stored. The fixture disconnects every port and
 * removes every binding before and after each test, because the engine is shared between tests.
 * Scenes are created and written before bindings refer to them, since adding a binding checks that
 * its scene exists. test::Recorder collects what an event stream sends while the recorder lives.
 */
#include "effect_mix_test_samples.h"
#include "quor/api/app_events.h"
#include "quor/api/midi.h"
#include "quor/api/scene.h"
#include "simulation_test_support.h"
#include "support/engine_test.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {

const MidiPortId keyboard(QStringLiteral("Virtual Keyboard"),
                          MidiPortUniqueId_String(QStringLiteral("virtual-keyboard")));
// The numeric id has its top bit set, so it lies above the largest signed 64-bit value and must
// still come back from the engine unchanged.
const MidiPortId pad(QStringLiteral("Pad Controller"),
                     MidiPortUniqueId_Number(0xF000'0000'0000'0001ULL));
// The engine offers this port only part of the time, and the availability test waits for it to
// come and go.
const MidiPortId footSwitch(QStringLiteral("Foot Switch"), MidiPortUniqueId_Number(7));

// Every binding in these tests activates a scene.
MidiBinding binding(const MidiEvent &event, qint64 sceneId)
{
    return MidiBinding(event, MidiAction_ActivateScene(sceneId));
}

class Midi : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Clears after the base set-up, which the engine calls depend on.
        clear();
    }

    // Tests that share the engine start and end without connections and bindings, so that no
    // note activates a scene behind another test's back.
    void TearDown() override { clear(); }

    // Lists what is connected and what is stored, then undoes each entry one at a time.
    static void clear()
    {
        for (const MidiPortId &port : test::await(MidiPortId::connected()))
            test::await(port.disconnect());
        for (const MidiBinding &stored : test::await(MidiBinding::list()))
            test::await(stored.remove());
    }

    // Writes the new scene so that it has an id the engine accepts for bindings and activation.
    static Scene storedScene(const QString &name)
    {
        const Scene scene = test::await(Scene::create(name, test::sampleScheme("s")));
        test::await(scene.write());
        return scene;
    }

    // Asks the engine each time, so waitUntil can poll it.
    static bool available(const MidiPortId &port)
    {
        return test::await(MidiPortId::available()).contains(port);
    }
};

TEST_F(Midi, PortsCompareByNameAndIdentity)
{
    // Same name, different identity: the ports differ, so a name alone does not identify a port.
    const MidiPortId sameName(keyboard.name(), MidiPortUniqueId_Number(0));
    EXPECT_NE(keyboard, sameName);
    EXPECT_EQ(keyboard,
              MidiPortId(QStringLiteral("Virtual Keyboard"),
                         MidiPortUniqueId_String(QStringLiteral("virtual-keyboard"))));
    // Ports that compare equal also hash equally.
    EXPECT_EQ(qHash(keyboard),
              qHash(MidiPortId(QStringLiteral("Virtual Keyboard"),
                               MidiPortUniqueId_String(QStringLiteral("virtual-keyboard")))));
    // The largest unsigned id prints in full, 18446744073709551615, not as a negative number.
    EXPECT_EQ(MidiPortUniqueId(MidiPortUniqueId_Number(std::numeric_limits<quint64>::max()))
                  .toString(),
              QStringLiteral("MidiPortUniqueId.number(field0: 18446744073709551615)"));
    EXPECT_EQ(MidiAction(MidiAction_ActivateScene(-3)).toString(),
              QStringLiteral("MidiAction.activateScene(field0: -3)"));
}

TEST_F(Midi, AvailablePortsIncludeAPortThatComesAndGoes)
{
    const QList<MidiPortId> now = test::await(MidiPortId::available());
    EXPECT_TRUE(now.contains(keyboard));
    EXPECT_TRUE(now.contains(pad)) << "an id above the signed 64-bit range arrives unchanged";
    // Waits for the foot switch to appear and then disappear, so the connect below is tried while
    // the port is gone.
    test::waitUntil([] { return available(footSwitch); });
    test::waitUntil([] { return !available(footSwitch); });
    EXPECT_EQ(test::engineFailureMessage(footSwitch.connect()),
              QStringLiteral("the MIDI port Foot Switch is not available"));
    // Waits for the port to come back, so the test ends with it offered, as it began.
    test::waitUntil([] { return available(footSwitch); });
}

TEST_F(Midi, ConnectedPortsSendNoteEvents)
{
    test::Recorder<MidiEvent> events(createMidiEventStream());
    test::await(keyboard.connect());
    test::await(keyboard.connect()); // connecting twice keeps one connection
    test::await(pad.connect());
    // The second connect added nothing: each port is listed once.
    EXPECT_EQ(test::await(MidiPortId::connected()), (QList<MidiPortId>{keyboard, pad}));

    const auto from = [&events](const MidiPortId &port) {
        QList<MidiEvent> found;
        for (const MidiEvent &e : events.items()) {
            if (e.portId() == port)
                found.append(e);
        }
        return found;
    };
    // At least three events from each port before their channels and notes are checked.
    test::waitUntil([&] { return from(keyboard).size() >= 3 && from(pad).size() >= 3; });
    for (const MidiEvent &e : from(keyboard)) {
        EXPECT_EQ(e.channel(), 0);
        // The keyboard sends on channel 0 with only these notes; the pad sends on channel 9 with
        // notes 36 to 39.
        EXPECT_TRUE(QList<quint8>({60, 62, 64, 65, 67, 69, 71, 72}).contains(e.note()));
    }
    for (const MidiEvent &e : from(pad)) {
        EXPECT_EQ(e.channel(), 9);
        EXPECT_TRUE(e.note() >= 36 && e.note() <= 39);
    }

    test::await(pad.disconnect());
    EXPECT_EQ(test::await(MidiPortId::connected()), QList<MidiPortId>{keyboard});
    // A second disconnect fails and names the port.
    EXPECT_EQ(test::engineFailureMessage(pad.disconnect()),
              QStringLiteral("the MIDI port Pad Controller is not connected"));
    // Once the disconnection is through, the pad falls silent while the keyboard plays on.
    const qsizetype padEvents = from(pad).size();
    const qsizetype keyboardEvents = from(keyboard).size();
    test::waitUntil([&] { return from(keyboard).size() >= keyboardEvents + 3; });
    // One more pad event is allowed for one that was already on its way.
    EXPECT_LE(from(pad).size(), padEvents + 1);
    // The event stream itself reported no errors.
    EXPECT_TRUE(events.errors().isEmpty());
}

TEST_F(Midi, BindingsRoundTripAndReplaceByEvent)
{
    const Scene intro = storedScene(QStringLiteral("Intro"));
    const Scene outro = storedScene(QStringLiteral("Outro"));
    const MidiPortId extreme(QStringLiteral("Contrôleur ✨"),
                             MidiPortUniqueId_Number(std::numeric_limits<quint64>::max()));
    // Edge values: a non-ASCII name with the largest unsigned id and channel and note 255, an
    // empty name with id 0, and an empty string id. list gives them back in the order they were
    // added.
    const QList<MidiBinding> bindings = {
        binding(MidiEvent(extreme, 255, 255), intro.id()),
        binding(MidiEvent(MidiPortId(QString(), MidiPortUniqueId_Number(0)), 0, 0), intro.id()),
        binding(MidiEvent(MidiPortId("x", MidiPortUniqueId_String(QString())), 15, 1), outro.id()),
        binding(MidiEvent(keyboard, 0, 60), outro.id()),
    };
    for (const MidiBinding &b : bindings)
        test::await(b.add());
    EXPECT_EQ(test::await(MidiBinding::list()), bindings);

    // A binding for a bound event takes the old one's place.
    const MidiBinding replacement = binding(MidiEvent(keyboard, 0, 60), intro.id());
    // Keyboard, channel 0, note 60 is already bound, so this binding replaces bindings[3]: the
    // count stays the same and each event still has one binding.
    test::await(replacement.add());
    const QList<MidiBinding> listed = test::await(MidiBinding::list());
    EXPECT_EQ(listed.count(replacement), 1);
    EXPECT_EQ(listed.size(), bindings.size());
    EXPECT_FALSE(listed.contains(bindings[3]));

    EXPECT_EQ(test::await(MidiBinding::forEvent(MidiEvent(keyboard, 0, 60))), replacement);
    EXPECT_EQ(test::await(MidiBinding::forEvent(MidiEvent(keyboard, 0, 61))), std::nullopt);
    EXPECT_EQ(test::await(MidiBinding::forEvent(MidiEvent(extreme, 255, 255))), bindings[0]);

    test::await(replacement.remove());
    EXPECT_EQ(test::await(MidiBinding::forEvent(MidiEvent(keyboard, 0, 60))), std::nullopt);
    // A second remove fails, naming the note and the port.
    EXPECT_EQ(test::engineFailureMessage(replacement.remove()),
              QStringLiteral("no such MIDI binding is stored for note 60 on the MIDI port "
                             "Virtual Keyboard"));

    // No scene has the largest id, so adding a binding to it fails.
    const qint64 missing = std::numeric_limits<qint64>::max();
    EXPECT_EQ(test::engineFailureMessage(binding(MidiEvent(keyboard, 0, 62), missing).add()),
              QStringLiteral("no scene has the id %1").arg(missing));
}

TEST_F(Midi, BindingsToADeletedSceneAreDropped)
{
    const Scene kept = storedScene(QStringLiteral("Kept"));
    const Scene deleted = storedScene(QStringLiteral("Deleted"));
    const MidiBinding toKept = binding(MidiEvent(keyboard, 0, 64), kept.id());
    const MidiBinding toDeleted = binding(MidiEvent(keyboard, 0, 65), deleted.id());
    test::await(toKept.add());
    test::await(toDeleted.add());
    // Deleting a scene removes the bindings to it and leaves the others.
    test::await(deleted.delete_());
    EXPECT_EQ(test::await(MidiBinding::list()), QList<MidiBinding>{toKept});
    EXPECT_EQ(test::await(MidiBinding::forEvent(toDeleted.event())), std::nullopt);
}

TEST_F(Midi, ABoundNoteActivatesItsScene)
{
    const Scene other = storedScene(QStringLiteral("Other"));
    const Scene bound = storedScene(QStringLiteral("Bound"));
    // Another scene is active first, so switching to the bound one shows up as an event.
    test::await(Scene::activateById(other.id()));
    test::Recorder<AppEvent> events(createAppEventStream());

    // The pad plays every one of its notes in turn.
    test::await(binding(MidiEvent(pad, 9, 38), bound.id()).add());
    test::await(pad.connect());
    test::waitUntil(
        [&] { return events.items().contains(AppEvent(AppEvent_SceneChanged(bound.id()))); });
    EXPECT_EQ(test::await(Scene::activeSceneId()), bound.id());
}

// The test controls play a note without a connection and count the open event streams; ids
// beyond what a double holds pass the bridge, the binding and the stored document exactly.
TEST_F(Midi, ANoteSentByTheTestControlReachesStreamsAndBindingsExactly)
{
    test::EngineControls &controls = test::EngineControls::get();
    // 2^53 + 1 = 9007199254740993 has no exact double; read as a double it becomes
    // 9007199254740992, so any step through a double would change the id.
    const qint64 farId = (qint64(1) << 53) + 1;
    const Scene far = test::sampleScene(farId, QStringLiteral("Far"));
    test::await(far.write());
    const MidiBinding toFar = binding(MidiEvent(keyboard, 3, 61), farId);
    test::await(toFar.add());

    // Counted before the recorder opens its stream, so the new stream shows up as exactly one
    // more.
    const qint64 streamsBefore = controls.midiStreamCount();
    test::Recorder<AppEvent> appEvents(createAppEventStream());
    {
        test::Recorder<MidiEvent> events(createMidiEventStream());
        // Waits for the engine to register the stream before the note is sent, so the note cannot
        // go out before anyone listens.
        test::waitUntil([&] { return controls.midiStreamCount() == streamsBefore + 1; });
        // Plays keyboard, channel 3, note 61 without the keyboard being connected.
        controls.midiSendNote("Virtual Keyboard", "virtual-keyboard", 3, 61);
        test::waitUntil([&] { return !events.items().isEmpty(); });
        EXPECT_EQ(events.items(), QList<MidiEvent>{MidiEvent(keyboard, 3, 61)});
    }
    // The engine finds a cancelled stream closed when it next sends on it.
    controls.midiSendNote("Virtual Keyboard", "virtual-keyboard", 3, 61);
    // With the recorder gone, this send lets the engine find its stream closed, and the count is
    // back. The same note also fires the binding to the far scene.
    EXPECT_EQ(controls.midiStreamCount(), streamsBefore);
    test::waitUntil(
        [&] { return appEvents.items().contains(AppEvent(AppEvent_SceneChanged(farId))); });
    EXPECT_EQ(test::await(Scene::activeSceneId()), farId);
    EXPECT_EQ(test::await(MidiBinding::list()), QList<MidiBinding>{toFar});

    // Reads the engine's stored state from the data directory that the environment variable names.
    QFile stored(qEnvironmentVariable("KELVORA_ENGINE_DATA") + QStringLiteral("/state.json"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const QJsonObject document = QJsonDocument::fromJson(stored.readAll()).object();
    // The far scene was written last, so it is the last stored scene; its binding is the only one,
    // so it is first.
    const QJsonValue storedScene = document.value(QStringLiteral("scenes"))
                                       .toObject()
                                       .value(QStringLiteral("items"))
                                       .toArray()
                                       .last()
                                       .toObject()
                                       .value(QStringLiteral("id"));
    // Both stored ids equal farId exactly, so neither passed through a double.
    EXPECT_EQ(storedScene.toInteger(), farId);
    const QJsonValue storedBinding = document.value(QStringLiteral("midi"))
                                         .toObject()
                                         .value(QStringLiteral("bindings"))
                                         .toArray()
                                         .first()
                                         .toObject()
                                         .value(QStringLiteral("sceneId"));
    EXPECT_EQ(storedBinding.toInteger(), farId);
    // Deletes the far scene, which also drops its binding, as the deleted-scene test shows.
    test::await(far.delete_());
}

} // namespace
