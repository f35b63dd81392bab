#pragma once

#include "data/signal_frame.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <span>

// The signal history's texture: one row of 8 series × 1,024 RGBA texels, the oldest value of
// each series at its lowest x, the newest at its highest.
class SignalTexture final
{
public:
    static constexpr int seriesCount = 8;
    static constexpr int texelsPerSeries = 1024;
    static constexpr int bytesPerTexel = 4;
    static constexpr int seriesBytes = texelsPerSeries * bytesPerTexel;
    static constexpr int byteCount = seriesCount * seriesBytes;
    static constexpr int width = seriesCount * texelsPerSeries;

    // The series of the instant bands on the fixed scale of 100, and of the beat flags.
    static constexpr int fixedScaleSeries = 6;
    static constexpr int flagSeries = 7;
    static constexpr double fixedScale = 100.0;

    using Bytes = std::array<std::uint8_t, byteCount>;

    // value ÷ divisor as min(255, round(ratio × 255)), halves away from zero. A ratio that is
    // negative or not finite (a zero divisor) gives 0: there is nothing to show for it.
    static std::uint8_t bandByte(double value, double divisor);

    // Moves every series one texel towards the old end and writes the frame as the newest texel.
    void apply(const SignalFrame &frame);

    const Bytes &bytes() const { return m_pixels; }
    std::span<const std::uint8_t, seriesBytes> series(int index) const;

    // An image of the given bytes, width × 1 texels, RGBA with 8 bits per channel.
    static QImage decode(const Bytes &bytes);

private:
    std::span<std::uint8_t, seriesBytes> writableSeries(int index);
    void writeBandTexel(int series,
                        const SignalFrame::Bands &bands,
                        const SignalFrame::Bands &divisor);

    Bytes m_pixels{};
};
