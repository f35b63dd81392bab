#include "data/signal_graph_shader.h"

#include <array>
#include <cstddef>
#include <cstring>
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
    const auto channel = [inverse](int s, int d) {
        return s + (d * inverse + 127) / 255;
    };
    return qRgba(channel(qRed(source), qRed(destination)),
                 channel(qGreen(source), qGreen(destination)),
                 channel(qBlue(source), qBlue(destination)),
                 channel(qAlpha(source), qAlpha(destination)));
}

} // namespace

void SignalGraphShader::draw(QImage &target) const
{
    drawColumns(target, 0, target.width());
}

// Each column shows a fixed texel counted from the newest while the graph is at most one series
// wide, so new items move the picture left and uncover as many columns at the right.
bool SignalGraphShader::scroll(QImage &picture, qint64 newTexels) const
{
    const int width = picture.width();
    if (width > texelsPerSeries())
        return false;
    const int kept = newTexels < width ? width - int(newTexels) : 0;
    if (kept > 0) {
        const int moved = width - kept;
        for (int y = 0; y < picture.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
            std::memmove(line, line + moved, std::size_t(kept) * sizeof(QRgb));
        }
    }
    drawColumns(picture, kept, width);
    return true;
}

// Straight into the pixels, column range by column range: this runs for every new texture while
// the shell is idle, so it avoids the painter's path filling.
void SignalGraphShader::drawColumns(QImage &target, int first, int last) const
{
    const uchar *bands = seriesBytes(int(getFloat(3)));
    const uchar *flags = seriesBytes(int(getFloat(4)));
    if (!bands || !flags || first >= last)
        return;
    const int width = target.width();
    const int height = target.height();
    const int texels = texelsPerSeries();
    std::array<QRgb, 4> colors{};
    for (int band = 0; band < 4; ++band)
        colors[band] = premultiplied(bandColors[band], bandAlpha);
    const QRgb beat = premultiplied(0xFFFFFFFF, beatAlpha);
    const QRgb downbeat = premultiplied(0xFFFFFFFF, downbeatAlpha);

    const int count = last - first;
    std::vector<std::array<int, 4>> tops(count);
    std::vector<QRgb> flagColors(count);
    for (int i = 0; i < count; ++i) {
        const int column = first + i;
        const int texel = width <= texels ? texels - width + column : column * texels / width;
        const uchar *bandTexel = bands + std::ptrdiff_t(texel) * 4;
        const uchar *flagTexel = flags + std::ptrdiff_t(texel) * 4;
        // The row each band reaches up to, from the bottom.
        for (int band = 0; band < 4; ++band)
            tops[i][band] = height - (bandTexel[band] * height + 127) / 255;
        flagColors[i] = flagTexel[1] ? downbeat : (flagTexel[0] ? beat : 0);
    }
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(target.scanLine(y)) + first;
        for (int i = 0; i < count; ++i) {
            QRgb pixel = flagColors[i];
            for (int band : drawOrder) {
                if (y >= tops[i][band])
                    pixel = over(colors[band], pixel);
            }
            line[i] = pixel;
        }
    }
}
