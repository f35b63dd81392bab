#include "data/signal_graph_shader.h"

#include <array>
#include <cstddef>
#include <vector>

namespace {

// Drawn back to front: the low bands behind, so the quieter high bands stay visible in front.
constexpr std::array<QRgb, 4> bandColors{0xFFEF5552, 0xFFE0B040, 0xFF34A798, 0xFF3D7BD9};
constexpr std::array<int, 4> drawOrder{3, 2, 1, 0};
constexpr int bandAlpha = 140;
constexpr int beatAlpha = 50;
constexpr int downbeatAlpha = 110;

// `color` at `alpha`, premultiplied.
QRgb premultiplied(QRgb color, int alpha)
{
    return qPremultiply(qRgba(qRed(color), qGreen(color), qBlue(color), alpha));
}

// Source over destination, both premultiplied.
QRgb over(QRgb source, QRgb destination)
{
    const int inverse = 255 - qAlpha(source);
    const auto channel = [inverse](int s, int d) { return s + (d * inverse + 127) / 255; };
    return qRgba(channel(qRed(source), qRed(destination)),
                 channel(qGreen(source), qGreen(destination)),
                 channel(qBlue(source), qBlue(destination)),
                 channel(qAlpha(source), qAlpha(destination)));
}

} // namespace

// Column by column straight into the pixels: this runs for every new texture while the shell is
// idle, so it avoids the painter's path filling.
void SignalGraphShader::draw(QImage &target) const
{
    const uchar *bands = seriesBytes(int(getFloat(3)));
    const uchar *flags = seriesBytes(int(getFloat(4)));
    if (!bands || !flags)
        return;
    const int width = target.width();
    const int height = target.height();
    const int texels = texelsPerSeries();
    std::array<QRgb, 4> colors{};
    for (int band = 0; band < 4; ++band)
        colors[band] = premultiplied(bandColors[band], bandAlpha);
    const QRgb beat = premultiplied(0xFFFFFFFF, beatAlpha);
    const QRgb downbeat = premultiplied(0xFFFFFFFF, downbeatAlpha);

    std::vector<std::array<int, 4>> tops(width);
    std::vector<QRgb> flagColors(width);
    for (int column = 0; column < width; ++column) {
        const int texel = width <= texels ? texels - width + column : column * texels / width;
        const uchar *bandTexel = bands + std::ptrdiff_t(texel) * 4;
        const uchar *flagTexel = flags + std::ptrdiff_t(texel) * 4;
        // The row each band reaches up to, from the bottom.
        for (int band = 0; band < 4; ++band)
            tops[column][band] = height - (bandTexel[band] * height + 127) / 255;
        flagColors[column] = flagTexel[1] ? downbeat : (flagTexel[0] ? beat : 0);
    }
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(target.scanLine(y));
        for (int column = 0; column < width; ++column) {
            QRgb pixel = flagColors[column];
            for (int band : drawOrder) {
                if (y >= tops[column][band])
                    pixel = over(colors[band], pixel);
            }
            line[column] = pixel;
        }
    }
}
