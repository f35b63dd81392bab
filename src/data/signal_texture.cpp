/*
 * Keeps a rolling byte array of eight series, each 1,024 RGBA texels, and writes one new texel per
 * series for each frame: six band series relative to the reference, the instant bands on a fixed
 * scale, and the beat flags. apply() shifts every series one texel older, then writes the newest
 * texel at its end; decode() copies the bytes into a one-row image.
 */
#include "data/signal_texture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

std::uint8_t SignalTexture::bandByte(double value, double divisor)
{
    const double ratio = value / divisor;
    // 50 over 100 gives round(127.5) = 128; 300 over 100 caps at 255; 5 or −5 over 0 gives 0.
    if (!std::isfinite(ratio) || ratio <= 0)
        return 0;
    // Capped before converting, so a huge ratio cannot overflow the integer.
    return static_cast<std::uint8_t>(std::min(255.0, std::round(ratio * 255)));
}

std::span<const std::uint8_t, SignalTexture::seriesBytes> SignalTexture::series(int index) const
{
    // index is expected in 0 to 7; the span starts index × 4,096 bytes in.
    return std::span<const std::uint8_t, seriesBytes>(m_pixels.data()
                                                          + std::ptrdiff_t(index) * seriesBytes,
                                                      seriesBytes);
}

std::span<std::uint8_t, SignalTexture::seriesBytes> SignalTexture::writableSeries(int index)
{
    return std::span<std::uint8_t, seriesBytes>(m_pixels.data()
                                                    + std::ptrdiff_t(index) * seriesBytes,
                                                seriesBytes);
}

void SignalTexture::writeBandTexel(int series,
                                   const SignalFrame::Bands &bands,
                                   const SignalFrame::Bands &divisor)
{
    const auto newest = writableSeries(series).last<bytesPerTexel>();
    for (int channel = 0; channel < bytesPerTexel; ++channel)
        newest[channel] = bandByte(bands[channel], divisor[channel]);
}

void SignalTexture::apply(const SignalFrame &frame)
{
    for (int s = 0; s < seriesCount; ++s) {
        const auto bytes = writableSeries(s);
        // The oldest texel at the low end is dropped, and the newest keeps its old bytes until
        // written below.
        std::memmove(bytes.data(), bytes.data() + bytesPerTexel, seriesBytes - bytesPerTexel);
    }

    const SignalFrame::Bands &reference = frame.eqs[SignalFrame::referenceIndex];
    constexpr SignalFrame::Bands fixed{fixedScale, fixedScale, fixedScale, fixedScale};
    writeBandTexel(fixedScaleSeries, frame.eqs[0], fixed);
    // Series s, 0 to 5, is eqs[s] divided band by band by the reference, so a band equal to its
    // reference gives 255.
    for (int s = 0; s < fixedScaleSeries; ++s)
        writeBandTexel(s, frame.eqs[s], reference);

    const auto flags = writableSeries(flagSeries).last<bytesPerTexel>();
    // Flags are 0 or 1, not 255; readers test them for non-zero.
    flags[0] = frame.hasBeats ? 1 : 0;
    flags[1] = frame.hasDownbeats ? 1 : 0;
}

QImage SignalTexture::decode(const Bytes &bytes)
{
    QImage image(width, 1, QImage::Format_RGBA8888);
    // The single row holds width × 4 bytes, exactly byteCount, so one copy fills it.
    std::memcpy(image.bits(), bytes.data(), bytes.size());
    return image;
}
