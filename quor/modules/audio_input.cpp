#include "modules/audio_input.h"

#include "modules/json_fields.h"
#include "state/store.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <numbers>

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
    return {syntheticId, "Synthetic Input", {{"Left", true}, {"Right", true}}};
}

QString qt(const std::string &text)
{
    return QString::fromStdString(text);
}

} // namespace

std::vector<AudioConfig> devices()
{
    AudioConfig synthetic = syntheticInput();
    if (AudioConfig now = current(); now.id == synthetic.id)
        synthetic = std::move(now);
    return {std::move(synthetic)};
}

AudioConfig current()
{
    const QJsonObject stored = state::store().section(section);
    if (!stored.contains(deviceKey))
        return syntheticInput();
    const JsonFields fields(stored.value(deviceKey), QStringLiteral("audio device"));
    AudioConfig device{fields.text(idKey).toStdString(), fields.text(nameKey).toStdString(), {}};
    const QJsonArray channels = fields.array(channelsKey);
    for (qsizetype i = 0; i < channels.size(); ++i) {
        const JsonFields channel(channels.at(i), JsonFields::place(fields.place(channelsKey), i));
        device.channels.push_back(
            {channel.text(nameKey).toStdString(), channel.boolean(enabledKey)});
    }
    return device;
}

void setCurrent(const AudioConfig &device)
{
    QJsonArray channels;
    for (const Channel &channel : device.channels)
        channels.append(QJsonObject{{nameKey, qt(channel.name)}, {enabledKey, channel.enabled}});
    state::store().setSection(section,
                              {{deviceKey,
                                QJsonObject{{idKey, qt(device.id)},
                                            {nameKey, qt(device.name)},
                                            {channelsKey, channels}}}});
}

bool live(const AudioConfig &device)
{
    return device.id == syntheticId
           && std::any_of(device.channels.begin(), device.channels.end(), [](const Channel &c) {
                  return c.enabled;
              });
}

float levelDb(std::size_t channel, double seconds)
{
    const double beatPhase = seconds * 2 - std::floor(seconds * 2);
    const double envelope = 0.08 + 0.55 * std::exp(-6 * beatPhase);
    const double gain = channel % 2 == 0 ? 1.0 : 0.8;
    const double drift = 1 + 0.1 * std::sin(2 * std::numbers::pi * 0.3 * seconds + double(channel));
    return static_cast<float>(20 * std::log10(envelope * gain * drift));
}

} // namespace quor::engine::audio_input
