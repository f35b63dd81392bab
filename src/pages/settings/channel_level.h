#pragma once

// One channel's input level, in decibels (0 dB is full scale).
struct ChannelLevel final
{
    double level = 0;

    bool operator==(const ChannelLevel &other) const = default;
};
