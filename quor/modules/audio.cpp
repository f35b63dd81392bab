/*
 * Runs engine operations on the audio input: read the current device, list all devices, choose
 * one, switch a channel on or off. All four take one mutex, so the read-modify-write steps on the
 * stored choice never interleave. A choice must name a listed id with a matching channel count.
 */
#include "engine_ops.h"
#include "modules/audio_input.h"
#include "runtime/errors.h"

#include <algorithm>
#include <mutex>
#include <string>

namespace quor::engine::audio {

namespace {

// The current device changes by read-modify-write.
std::mutex &audioMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

AudioConfig audioDevice()
{
    const std::lock_guard lock(audioMutex());
    return audio_input::current();
}

std::vector<AudioConfig> audioDeviceList()
{
    const std::lock_guard lock(audioMutex());
    return audio_input::devices();
}

void setAudioDevice(AudioConfig device)
{
    const std::lock_guard lock(audioMutex());
    const std::vector<AudioConfig> all = audio_input::devices();
    const auto known = std::find_if(all.begin(), all.end(), [&device](const AudioConfig &d) {
        return d.id == device.id;
    });
    // Only the id is matched. The caller's name and channel flags are stored as given.
    if (known == all.end())
        throw OperationError("no audio input has the id " + device.id);
    // If the listed device has 2 channels and the caller sends 4, the message reads "has 2
    // channels, not 4".
    if (known->channels.size() != device.channels.size())
        throw OperationError("the audio input " + known->name + " has "
                             + std::to_string(known->channels.size()) + " channels, not "
                             + std::to_string(device.channels.size()));
    // This is computed before setCurrent, because afterwards the current id always equals
    // device.id.
    const bool choiceChanged = audio_input::current().id != device.id;
    audio_input::setCurrent(device);
    // A device that is there ends a missing one's error.
    audio_input::reportChosen(choiceChanged);
}

void setChannelEnabled(std::uint32_t index, bool enabled)
{
    const std::lock_guard lock(audioMutex());
    AudioConfig device = audio_input::current();
    // An empty id is what the section check stores in place of an unreadable choice.
    if (device.id.empty())
        throw OperationError("no audio input is in use");
    // On a two-channel device, indexes 0 and 1 are accepted and 2 throws.
    if (index >= device.channels.size())
        throw OperationError("the audio input " + device.name + " has no channel "
                             + std::to_string(index));
    device.channels[index].enabled = enabled;
    // Unlike setAudioDevice, this does not call reportChosen.
    audio_input::setCurrent(device);
}

} // namespace quor::engine::audio
