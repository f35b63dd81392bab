/*
 * Keeps the chosen audio input as JSON in the "audio" section of the state store, and lists the
 * available inputs: a fixed synthetic stereo input plus devices added through the two test entry
 * points. devices() puts the stored choice in place of the listed entry with the same id, so its
 * channel flags show. current() falls back to the synthetic input when nothing is stored.
 * reportChosen tells engine_status whether the stored choice is still listed, under a lock so
 * reports keep their order. The test entry points call it after each add or remove, and levelDb
 * produces synthetic levels over time.
 */
#include "modules/audio_input.h"

#include "modules/engine_status.h"
#include "modules/json_fields.h"
#include "quor_contract.h"
#include "runtime/engine_log.h"
#include "state/readable_sections.h"
#include "state/store.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <exception>
#include <mutex>
#include <numbers>
#include <string>

namespace quor::engine::audio_input {

namespace {

const QString section = QStringLiteral("audio");
const QString deviceKey = QStringLiteral("device");
const QString idKey = QStringLiteral("id");
const QString nameKey = QStringLiteral("name");
const QString channelsKey = QStringLiteral("channels");
const QString enabledKey = QStringLiteral("enabled");

AudioConfig syntheticInput()
{
    // Two channels, both enabled.
    return {syntheticId, "Synthetic Input", {{"Left", true}, {"Right", true}}};
}

QString qt(const std::string &text)
{
    return QString::fromStdString(text);
}

// Devices that tests add beside the synthetic input.
struct AddedDevices
{
    std::mutex mutex;
    std::vector<AudioConfig> devices;
};

AddedDevices &addedDevices()
{
    static AddedDevices instance;
    return instance;
}

bool listed(const std::string &id)
{
    // This goes through devices(), which itself calls current(), so every check reads the stored
    // choice.
    const std::vector<AudioConfig> known = devices();
    return std::any_of(
        known.begin(), known.end(), [&id](const AudioConfig &d) { return d.id == id; });
}

QJsonObject deviceJson(const AudioConfig &device)
{
    QJsonArray channels;
    for (const Channel &channel : device.channels)
        channels.append(QJsonObject{{nameKey, qt(channel.name)}, {enabledKey, channel.enabled}});
    return {{idKey, qt(device.id)}, {nameKey, qt(device.name)}, {channelsKey, channels}};
}

AudioConfig deviceFromJson(const QJsonValue &value, const QString &place)
{
    const JsonFields fields(value, place);
    AudioConfig device{fields.text(idKey).toStdString(), fields.text(nameKey).toStdString(), {}};
    const QJsonArray channels = fields.array(channelsKey);
    for (qsizetype i = 0; i < channels.size(); ++i) {
        // The place handed to each channel combines the channels member's place with the channel's
        // index.
        const JsonFields channel(channels.at(i), JsonFields::place(fields.place(channelsKey), i));
        device.channels.push_back(
            {channel.text(nameKey).toStdString(), channel.boolean(enabledKey)});
    }
    return device;
}

// A choice that cannot be read stands for no input in use, until the user chooses one.
[[maybe_unused]] const bool sectionChecked
    = state::registerSectionCheck(section, [](state::SectionReading &stored) {
          // When the stored device cannot be read, it is replaced by deviceJson(AudioConfig{}): an
          // empty id and no channels.
          stored.keepReadableMember(
              deviceKey,
              [](const JsonFields &fields, const QString &key) {
                  deviceFromJson(fields.value(key), fields.place(key));
              },
              deviceJson(AudioConfig{}));
      });

} // namespace

std::vector<AudioConfig> devices()
{
    // The synthetic input comes first, then the added devices in the order they were added.
    std::vector<AudioConfig> all{syntheticInput()};
    {
        AddedDevices &added = addedDevices();
        const std::lock_guard lock(added.mutex);
        all.insert(all.end(), added.devices.begin(), added.devices.end());
    }
    const AudioConfig now = current();
    // Every entry whose id matches the current choice is replaced by the stored one. A chosen id
    // that is no longer listed changes nothing here and is absent from the result.
    for (AudioConfig &device : all) {
        if (device.id == now.id)
            device = now;
    }
    return all;
}

AudioConfig current()
{
    const QJsonObject stored = state::store().section(section);
    // Only an absent key falls back to the synthetic input. A stored choice with an empty id is
    // returned as it is.
    if (!stored.contains(deviceKey))
        return syntheticInput();
    return deviceFromJson(stored.value(deviceKey), QStringLiteral("audio device"));
}

void setCurrent(const AudioConfig &device)
{
    state::store().setSection(section, {{deviceKey, deviceJson(device)}});
}

bool live(const AudioConfig &device)
{
    // The device must be listed and have at least one enabled channel; a listed device with both
    // channels disabled is not live.
    return listed(device.id)
        && std::any_of(device.channels.begin(), device.channels.end(), [](const Channel &c) {
               return c.enabled;
           });
}

bool chosenConnected()
{
    try {
        // Any exception while reading the choice is logged and counts as not connected.
        return listed(current().id);
    } catch (const std::exception &error) {
        log(LogLevel::Error,
            "quor.audio",
            std::string("no audio input is in use: the chosen one could not be read: ")
                + error.what());
        return false;
    }
}

void reportChosen(bool choiceChanged)
{
    // Held from the look to the report, so that reports arrive in the order the devices changed.
    static std::mutex reporting;
    // The lock spans both the check and the report. Without it, two threads could read in one
    // order and report in the other.
    const std::lock_guard lock(reporting);
    engine_status::reportAudioDevice(chosenConnected(), choiceChanged);
}

float levelDb(std::size_t channel, double seconds)
{
    // There are two beats per second, so beatPhase runs from 0 up to 1 within each half second.
    const double beatPhase = seconds * 2 - std::floor(seconds * 2);
    const double envelope = 0.08 + 0.55 * std::exp(-6 * beatPhase);
    const double gain = channel % 2 == 0 ? 1.0 : 0.8;
    const double drift = 1 + 0.1 * std::sin(2 * std::numbers::pi * 0.3 * seconds + double(channel));
    // At seconds=0 on channel 0: envelope 0.63, gain 1, drift 1, giving about -4.0 dB. At the same
    // moment on channel 1: 0.63·0.8·1.084 ≈ 0.546, giving about -5.3 dB. Late in a beat the
    // envelope nears 0.0814, about -21.8 dB.
    return static_cast<float>(20 * std::log10(envelope * gain * drift));
}

} // namespace quor::engine::audio_input

extern "C" void quor_test_audio_add_device(const char *id, const char *name, int32_t channels)
{
    using namespace quor::engine;
    using namespace quor::engine::audio_input;
    // A null id or name adds nothing. A channel count of zero or less adds a device with no
    // channels.
    if (!id || !name)
        return;
    AudioConfig device{id, name, {}};
    // Channels are named "Input 1", "Input 2", and so on, all enabled.
    for (int32_t i = 0; i < channels; ++i)
        device.channels.push_back({"Input " + std::to_string(i + 1), true});
    {
        AddedDevices &added = addedDevices();
        const std::lock_guard lock(added.mutex);
        // Adding an id again replaces the earlier device and moves it to the end of the list.
        std::erase_if(added.devices, [&device](const AudioConfig &d) { return d.id == device.id; });
        added.devices.push_back(std::move(device));
    }
    // The choice itself did not change, but whether it is listed may have. Adding the chosen id
    // back reports it as connected.
    reportChosen(false);
}

extern "C" void quor_test_audio_remove_device(const char *id)
{
    using namespace quor::engine;
    using namespace quor::engine::audio_input;
    if (!id)
        return;
    {
        AddedDevices &added = addedDevices();
        const std::lock_guard lock(added.mutex);
        // Only added devices are searched, so the synthetic input can never be removed.
        std::erase_if(added.devices, [id](const AudioConfig &d) { return d.id == id; });
    }
    // Removing the chosen device makes this report it as not connected.
    reportChosen(false);
}
