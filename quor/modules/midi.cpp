/*
 * Simulates MIDI input: a fixed set of virtual ports plus ports that tests plug in, and a player
 * that, every half second, plays one note on each connected port that is present. Connected ports
 * and note-to-scene bindings share one store section, which is read and rewritten as a whole under
 * midiMutex; bindings whose scene has gone are dropped when read. Each note is posted to every
 * open event stream and then activates the scene bound to it. The extern functions let tests set
 * ports, send notes and count streams.
 */
#include "engine_ops.h"
#include "modules/json_fields.h"
#include "modules/simulation.h"
#include "quor_contract.h"
#include "runtime/engine_log.h"
#include "runtime/errors.h"
#include "runtime/sink_set.h"
#include "state/readable_sections.h"
#include "state/store.h"

#include <QJsonArray>

#include <algorithm>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quor::engine::midi {

namespace {

using namespace std::chrono_literals;

const QString section = QStringLiteral("midi");
const QString connectedKey = QStringLiteral("connected");
const QString bindingsKey = QStringLiteral("bindings");
const QString nameKey = QStringLiteral("name");
const QString kindKey = QStringLiteral("kind");
const QString uniqueIdKey = QStringLiteral("uniqueId");
const QString portKey = QStringLiteral("port");
const QString channelKey = QStringLiteral("channel");
const QString noteKey = QStringLiteral("note");
const QString sceneIdKey = QStringLiteral("sceneId");

constexpr char logger[] = "quor.midi";
constexpr simulation::Duration notePeriod = 500ms;

// An input port of the simulated computer and the notes a player plays on it.
struct VirtualPort
{
    MidiPortId id;
    std::uint8_t channel;
    std::vector<std::uint8_t> notes;
    // A port that is plugged in and out: in each cycle of this length, the second half is spent
    // unplugged.
    std::optional<simulation::Duration> presenceCycle;
};

const std::vector<VirtualPort> &virtualPorts()
{
    // The keyboard plays on channel 0, the pads on 9 and the foot switch on 15. Only the foot
    // switch comes and goes, on an eight-second cycle.
    static const std::vector<VirtualPort> ports{
        {{"Virtual Keyboard", MidiPortUniqueId_String{"virtual-keyboard"}},
         0,
         {60, 62, 64, 65, 67, 69, 71, 72},
         std::nullopt},
        {{"Pad Controller", MidiPortUniqueId_Number{0xF000'0000'0000'0001ULL}},
         9,
         {36, 37, 38, 39},
         std::nullopt},
        {{"Foot Switch", MidiPortUniqueId_Number{7}}, 15, {64}, 8s},
    };
    return ports;
}

// Ports that tests plug in and out.
struct PluggedPorts
{
    std::mutex mutex;
    std::vector<VirtualPort> ports;
};

PluggedPorts &pluggedPorts()
{
    static PluggedPorts instance;
    return instance;
}

std::vector<VirtualPort> allPorts()
{
    std::vector<VirtualPort> ports = virtualPorts();
    PluggedPorts &plugged = pluggedPorts();
    const std::lock_guard lock(plugged.mutex);
    ports.insert(ports.end(), plugged.ports.begin(), plugged.ports.end());
    return ports;
}

bool present(const VirtualPort &port, simulation::Duration at)
{
    // A port without a cycle is always present. The foot switch, with its 8 second cycle, is
    // present at 3 s (3 < 4) and absent at 5 s.
    return !port.presenceCycle || at % *port.presenceCycle < *port.presenceCycle / 2;
}

QString qt(const std::string &text)
{
    return QString::fromStdString(text);
}

QJsonObject portJson(const MidiPortId &port)
{
    QJsonObject json{{nameKey, qt(port.name)}};
    // The kind member records which variant the unique id holds, so that portFromJson can rebuild
    // the same variant.
    if (const auto *text = std::get_if<MidiPortUniqueId_String>(&port.uniqueId)) {
        json.insert(kindKey, QStringLiteral("string"));
        json.insert(uniqueIdKey, qt(text->field0));
    } else {
        // As decimal text: a JSON number cannot hold every unsigned 64-bit value.
        json.insert(kindKey, QStringLiteral("number"));
        json.insert(uniqueIdKey,
                    QString::number(std::get<MidiPortUniqueId_Number>(port.uniqueId).field0));
    }
    return json;
}

MidiPortId portFromJson(const QJsonValue &value, const QString &place)
{
    const JsonFields fields(value, place);
    const std::string name = fields.text(nameKey).toStdString();
    const QString kind = fields.text(kindKey);
    const QString uniqueId = fields.text(uniqueIdKey);
    // Any kind other than string must be number, with decimal text that parses as an unsigned
    // 64-bit value; otherwise the port fails with its place named.
    if (kind == QLatin1StringView("string"))
        return {name, MidiPortUniqueId_String{uniqueId.toStdString()}};
    bool ok = false;
    const quint64 number = uniqueId.toULongLong(&ok);
    if (kind != QLatin1StringView("number") || !ok)
        JsonFields::fail(fields.place(uniqueIdKey), QStringLiteral("is not a MIDI port id"));
    return {name, MidiPortUniqueId_Number{number}};
}

std::uint8_t byteField(const JsonFields &fields, const QString &key)
{
    const qint64 value = fields.integer(key);
    // A channel or note outside a byte fails by name; for example, a note of 300 is reported as
    // its place followed by "is not between 0 and 255".
    if (value < 0 || value > 255)
        JsonFields::fail(fields.place(key), QStringLiteral("is not between 0 and 255"));
    return static_cast<std::uint8_t>(value);
}

std::int64_t sceneOf(const MidiBinding &binding)
{
    // Every stored binding is taken to activate a scene; std::get throws bad_variant_access for
    // any other action.
    return std::get<MidiAction_ActivateScene>(binding.action).field0;
}

QJsonObject bindingJson(const MidiBinding &binding)
{
    return {{portKey, portJson(binding.event.portId)},
            {channelKey, binding.event.channel},
            {noteKey, binding.event.note},
            {sceneIdKey, qint64(sceneOf(binding))}};
}

MidiBinding bindingFromJson(const QJsonValue &value, const QString &place)
{
    const JsonFields fields(value, place);
    return {{portFromJson(fields.value(portKey), fields.place(portKey)),
             byteField(fields, channelKey),
             byteField(fields, noteKey)},
            MidiAction_ActivateScene{fields.integer(sceneIdKey)}};
}

// The connected ports and the bindings, read and written as one.
struct Stored
{
    std::vector<MidiPortId> connected;
    std::vector<MidiBinding> bindings;

    static Stored read()
    {
        const QJsonObject json = state::store().section(section);
        Stored stored;
        // A missing section or member reads as an empty array, giving no ports or bindings; a
        // malformed entry throws through JsonFields.
        const QJsonArray ports = json.value(connectedKey).toArray();
        for (qsizetype i = 0; i < ports.size(); ++i)
            stored.connected.push_back(
                portFromJson(ports.at(i), JsonFields::place(connectedKey, i)));
        const QJsonArray bindings = json.value(bindingsKey).toArray();
        for (qsizetype i = 0; i < bindings.size(); ++i)
            stored.bindings.push_back(
                bindingFromJson(bindings.at(i), JsonFields::place(bindingsKey, i)));
        return stored;
    }

    void write() const
    {
        QJsonArray ports;
        for (const MidiPortId &port : connected)
            ports.append(portJson(port));
        QJsonArray items;
        for (const MidiBinding &binding : bindings)
            items.append(bindingJson(binding));
        // The whole section is replaced, so connected ports and bindings are written together on
        // every save.
        state::store().setSection(section, {{connectedKey, ports}, {bindingsKey, items}});
    }

    static void keepReadable(state::SectionReading &stored)
    {
        // The section check is given the same parsers that read uses, one for each array.
        stored.keepReadableEntries(connectedKey, &portFromJson);
        stored.keepReadableEntries(bindingsKey, &bindingFromJson);
    }

    // Drops the bindings whose scene was deleted since they were made; true when it dropped any.
    bool dropBindingsToDeletedScenes()
    {
        std::set<std::int64_t> scenes;
        for (const SceneItem &item : scene::sceneList())
            scenes.insert(item.id);
        const auto deleted = [&scenes](const MidiBinding &b) {
            return !scenes.contains(sceneOf(b));
        };
        // For example, with scenes 1 and 2, bindings to scenes 2 and 5 keep only the first
        // binding.
        return std::erase_if(bindings, deleted) > 0;
    }
};

[[maybe_unused]] const bool sectionChecked
    = state::registerSectionCheck(section, &Stored::keepReadable);

// Connections and bindings change by read-modify-write of their section, from calls and from
// arriving notes.
std::mutex &midiMutex()
{
    static std::mutex mutex;
    return mutex;
}

Stored readPruned()
{
    Stored stored = Stored::read();
    // The pruned list is saved back only when something was dropped, so a plain read does not
    // rewrite the store.
    if (stored.dropBindingsToDeletedScenes())
        stored.write();
    return stored;
}

struct Input
{
    std::mutex mutex;
    SinkSet<MidiEvent> sinks;
    // Counts the beats played so far; each call of play takes the next value.
    std::uint64_t beat = 0;
};

Input &input()
{
    static Input instance;
    return instance;
}

// Carries out the event's binding, if it has one; a binding to a scene deleted meanwhile is
// dropped instead.
void carryOut(const MidiEvent &event)
{
    std::optional<std::int64_t> sceneId;
    {
        // The binding is looked up under midiMutex, but the scene is activated only after the lock
        // is released.
        const std::lock_guard lock(midiMutex());
        Stored stored = Stored::read();
        if (stored.dropBindingsToDeletedScenes()) {
            stored.write();
            log(LogLevel::Info, logger, "dropped the MIDI bindings of deleted scenes");
        }
        for (const MidiBinding &binding : stored.bindings) {
            // There is no break, so if several bindings matched, the last would win;
            // midiBindingAdd replaces an existing binding instead of adding a second one.
            if (binding.event == event)
                sceneId = sceneOf(binding);
        }
    }
    if (sceneId)
        scene::sceneActivateById(*sceneId);
}

void deliver(const MidiEvent &event)
{
    {
        Input &in = input();
        const std::lock_guard lock(in.mutex);
        // The event reaches every stream before its binding is carried out, and it still does when
        // carrying it out fails.
        in.sinks.post(event);
    }
    try {
        carryOut(event);
    } catch (const std::exception &error) {
        log(LogLevel::Warn,
            logger,
            "the MIDI binding of note " + std::to_string(event.note) + " failed: " + error.what());
    }
}

// One note on every connected port that is plugged in. False once no port is connected.
bool play()
{
    std::vector<MidiPortId> connected;
    {
        const std::lock_guard lock(midiMutex());
        connected = Stored::read().connected;
    }
    if (connected.empty())
        return false;
    std::uint64_t beat = 0;
    {
        Input &in = input();
        const std::lock_guard lock(in.mutex);
        // The counter advances once per beat and is shared by all ports.
        beat = in.beat++;
    }
    const simulation::Duration now = simulation::elapsed();
    for (const VirtualPort &port : allPorts()) {
        const bool isConnected = std::find(connected.begin(), connected.end(), port.id)
                                 != connected.end();
        // Connected ports that are unplugged, or missing from allPorts, are skipped. A port's note
        // is its list indexed by the beat: at beat 9 the keyboard plays notes[1], which is 62, and
        // the foot switch always plays 64.
        if (isConnected && present(port, now))
            deliver({port.id, port.channel, port.notes[beat % port.notes.size()]});
    }
    return true;
}

void listen()
{
    // Hands play to the simulation to run every 500 ms under the name "midi input"; play's result
    // reports whether any port is still connected.
    simulation::every("midi input", notePeriod, &play);
}

void closeStreams()
{
    Input &in = input();
    const std::lock_guard lock(in.mutex);
    in.sinks.closeAll();
}

std::string describe(const MidiPortId &port)
{
    return "the MIDI port " + port.name;
}

// Registers listen to start input and closeStreams to end every event stream with the simulation.
[[maybe_unused]] const bool registered = simulation::registerModule({&listen, &closeStreams});

} // namespace

std::vector<MidiBinding> midiBindingList()
{
    const std::lock_guard lock(midiMutex());
    // Reading the list also saves it back pruned when the scene of any binding has been deleted.
    return readPruned().bindings;
}

void midiBindingAdd(MidiBinding that)
{
    const std::lock_guard lock(midiMutex());
    // Dropping the bindings of deleted scenes and adding this one make one save.
    state::store().together([&] {
        Stored stored = readPruned();
        const std::int64_t sceneId = sceneOf(that);
        const std::vector<SceneItem> scenes = scene::sceneList();
        // The scene must exist now; an unknown id throws before anything is written.
        if (std::none_of(scenes.begin(), scenes.end(), [sceneId](const SceneItem &item) {
                return item.id == sceneId;
            }))
            throw OperationError("no scene has the id " + std::to_string(sceneId));
        const auto same = std::find_if(
            stored.bindings.begin(), stored.bindings.end(), [&that](const MidiBinding &binding) {
                return binding.event == that.event;
            });
        // An existing binding for the same event is replaced, so each event keeps a single
        // binding.
        if (same != stored.bindings.end())
            *same = std::move(that);
        else
            stored.bindings.push_back(std::move(that));
        stored.write();
    });
}

void midiBindingRemove(MidiBinding that)
{
    const std::lock_guard lock(midiMutex());
    Stored stored = Stored::read();
    // Only bindings equal to that are erased. When none is, nothing is written and the call
    // throws.
    if (std::erase(stored.bindings, that) == 0)
        throw OperationError("no such MIDI binding is stored for note "
                             + std::to_string(that.event.note) + " on "
                             + describe(that.event.portId));
    stored.write();
}

std::optional<MidiBinding> midiBindingForEvent(MidiEvent event)
{
    const std::lock_guard lock(midiMutex());
    const Stored stored = readPruned();
    const auto found = std::find_if(stored.bindings.begin(),
                                    stored.bindings.end(),
                                    [&event](const MidiBinding &binding) {
                                        return binding.event == event;
                                    });
    // Returns a copy of the stored binding, or none when the event has no binding.
    return found == stored.bindings.end() ? std::nullopt : std::optional(*found);
}

std::vector<MidiPortId> midiPortIdAvailable()
{
    std::vector<MidiPortId> ports;
    const simulation::Duration now = simulation::elapsed();
    // A port is available when it is in allPorts and present at the current simulated time,
    // whether or not it is connected.
    for (const VirtualPort &port : allPorts()) {
        if (present(port, now))
            ports.push_back(port.id);
    }
    return ports;
}

std::vector<MidiPortId> midiPortIdConnected()
{
    const std::lock_guard lock(midiMutex());
    return Stored::read().connected;
}

void midiPortIdConnect(MidiPortId that)
{
    {
        const std::vector<MidiPortId> available = midiPortIdAvailable();
        // Only an available port can be connected. Connecting a port that is already connected
        // returns without writing or calling listen.
        if (std::find(available.begin(), available.end(), that) == available.end())
            throw OperationError(describe(that) + " is not available");
        const std::lock_guard lock(midiMutex());
        Stored stored = Stored::read();
        if (std::find(stored.connected.begin(), stored.connected.end(), that)
            != stored.connected.end())
            return;
        stored.connected.push_back(std::move(that));
        stored.write();
    }
    // Like a new event stream, each new connection calls listen again.
    listen();
}

void midiPortIdDisconnect(MidiPortId that)
{
    const std::lock_guard lock(midiMutex());
    Stored stored = Stored::read();
    // Disconnecting a port that is not connected throws. The port's bindings stay stored either
    // way.
    if (std::erase(stored.connected, that) == 0)
        throw OperationError(describe(that) + " is not connected");
    stored.write();
}

void createMidiEventStream(Sink<MidiEvent> sink)
{
    {
        Input &in = input();
        const std::lock_guard lock(in.mutex);
        in.sinks.add(std::move(sink));
    }
    listen();
}

} // namespace quor::engine::midi

extern "C" void quor_test_midi_set_port(const char *name, const char *unique_id, bool present)
{
    using namespace quor::engine;
    using namespace quor::engine::midi;
    // Null arguments do nothing. Ports set here always have a string unique id.
    if (!name || !unique_id)
        return;
    const MidiPortId id{name, MidiPortUniqueId_String{unique_id}};
    PluggedPorts &plugged = pluggedPorts();
    const std::lock_guard lock(plugged.mutex);
    // Any port with the same id is removed first, so setting a port twice keeps one copy. When
    // present, it is re-added on channel 0 with the single note 60 and no presence cycle.
    std::erase_if(plugged.ports, [&id](const VirtualPort &port) { return port.id == id; });
    if (present)
        plugged.ports.push_back({id, 0, {60}, std::nullopt});
}

extern "C" void
quor_test_midi_send_note(const char *name, const char *unique_id, uint8_t channel, uint8_t note)
{
    using namespace quor::engine;
    using namespace quor::engine::midi;
    if (!name || !unique_id)
        return;
    // Delivers straight away, without checking that the port is connected or present, so its
    // binding still runs.
    deliver({{name, MidiPortUniqueId_String{unique_id}}, channel, note});
}

extern "C" int64_t quor_test_midi_stream_count(void)
{
    using namespace quor::engine::midi;
    Input &in = input();
    const std::lock_guard lock(in.mutex);
    // Counts the streams the sink set still holds open.
    return in.sinks.openCount();
}
