/*
 * Fills and wraps the byte buffer behind a preview frame's picture: write puts each light's colour
 * into the light row, and view lays a QImage over the same bytes without copying them.
 */
#include "widgets/light_image.h"

namespace LightImage {

void write(QByteArray &pixels, const LightData &frame)
{
    const qsizetype n = frame.lightColors().size();
    const qsizetype size = 4 * n * rows;
    if (pixels.size() != size)
        pixels = QByteArray(size, '\0');
    // Four bytes per texel and n texels per row.
    char *row = pixels.data() + 4 * n * lightRow;
    for (const RgbColor &color : frame.lightColors()) {
        *row++ = char(color.r());
        *row++ = char(color.g());
        *row++ = char(color.b());
        *row++ = char(255);
    }
}

QImage view(const QByteArray &pixels, int lightCount)
{
    return QImage(reinterpret_cast<const uchar *>(pixels.constData()),
                  lightCount,
                  rows,
                  qsizetype(4) * lightCount,
                  QImage::Format_RGBA8888);
}

} // namespace LightImage
