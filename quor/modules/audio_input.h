#pragma once

#include "engine_types.h"

#include <cstddef>

// The audio input the engine listens to. The simulated computer has one input device, a
// synthetic signal of a steady beat at 120 BPM.
namespace quor::engine::audio_input {

inline constexpr char syntheticId[] = "synthetic-input";
// What a silent or disabled channel measures, in decibels relative to full scale.
inline constexpr float silenceDb = -96.0f;

// Every input device, with the current device's channels as they are set now.
std::vector<AudioConfig> devices();

// The device in use with its channels: the stored choice, else the synthetic input with every
// channel enabled. Throws OperationError when the stored choice cannot be read.
AudioConfig current();
void setCurrent(const AudioConfig &device);

// Whether the device delivers a signal: it is the synthetic input and one of its channels is
// enabled.
bool live(const AudioConfig &device);

// Whether the chosen device is among the devices now; false, with the reason logged, when the
// stored choice cannot be read.
bool chosenConnected();
// Tells the engine's status whether the chosen device is connected, and whether another device
// was chosen; called whenever the devices or the choice change.
void reportChosen(bool choiceChanged);

// The synthetic signal's level on a channel at a simulated time, in decibels relative to full
// scale.
float levelDb(std::size_t channel, double seconds);

} // namespace quor::engine::audio_input
