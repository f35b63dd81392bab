#pragma once

#include <compare>

// A severity. Levels compare by value only, so a level built elsewhere with the same value
// as one of the constants is equivalent to it.
struct Level final
{
    const char *name = "";
    int value = 0;

    static const Level ALL;
    static const Level FINEST;
    static const Level FINER;
    static const Level FINE;
    static const Level CONFIG;
    static const Level INFO;
    static const Level WARNING;
    static const Level SEVERE;
    static const Level SHOUT;
    static const Level OFF;

    friend constexpr bool operator==(Level a, Level b) { return a.value == b.value; }
    friend constexpr std::strong_ordering operator<=>(Level a, Level b)
    {
        return a.value <=> b.value;
    }
};

inline constexpr Level Level::ALL{"ALL", 0};
inline constexpr Level Level::FINEST{"FINEST", 300};
inline constexpr Level Level::FINER{"FINER", 400};
inline constexpr Level Level::FINE{"FINE", 500};
inline constexpr Level Level::CONFIG{"CONFIG", 700};
inline constexpr Level Level::INFO{"INFO", 800};
inline constexpr Level Level::WARNING{"WARNING", 900};
inline constexpr Level Level::SEVERE{"SEVERE", 1000};
inline constexpr Level Level::SHOUT{"SHOUT", 1200};
inline constexpr Level Level::OFF{"OFF", 2000};
