/*
 * Holds a graph program's six float uniforms and its one sampler image, and turns them into a
 * premultiplied ARGB picture. render() clears an image of the drawing size to transparent and
 * hands it to the subclass's draw(). advance() keeps an earlier picture when nothing changed, lets
 * scroll() update it in place, and otherwise renders it anew. The texel helpers read series out of
 * row 0 of the bound image, four bytes per texel.
 */
#include "data/fragment_shader.h"

#include <QtGlobal>

#include <cmath>
#include <cstddef>
#include <stdexcept>

FragmentShader::~FragmentShader() = default;

void FragmentShader::setFloat(int index, float value)
{
    // at() throws std::out_of_range for any index outside 0 to 5.
    m_floats.at(index) = value;
}

float FragmentShader::getFloat(int index) const
{
    return m_floats.at(index);
}

void FragmentShader::setImageSampler(int index, const QImage &image)
{
    if (index != 0)
        throw std::out_of_range("graph programs have one image sampler");
    m_image = image;
}

QSize FragmentShader::drawingSize() const
{
    // Fractional floats round down: 10.7 and 4.2 give a 10 × 4 drawing.
    return QSize(int(std::floor(m_floats[0])), int(std::floor(m_floats[1])));
}

QImage FragmentShader::render() const
{
    const QSize size = drawingSize();
    if (m_image.isNull() || size.isEmpty())
        return {};
    QImage target(size, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    draw(target);
    return target;
}

void FragmentShader::advance(QImage &picture, qint64 newTexels) const
{
    const bool current = !picture.isNull() && picture.size() == drawingSize()
        && picture.format() == QImage::Format_ARGB32_Premultiplied;
    if (current && newTexels == 0)
        return;
    // A wrong size or format, a negative count, no texture, or a scroll() that declines all redraw
    // the whole picture.
    if (!current || newTexels < 0 || m_image.isNull() || !scroll(picture, newTexels))
        picture = render();
}

bool FragmentShader::scroll(QImage &, qint64) const
{
    return false;
}

int FragmentShader::texelsPerSeries() const
{
    // Float 2 truncated and never below 1, so a zero or negative count still gives one texel per
    // series.
    return qMax(1, int(m_floats[2]));
}

const uchar *FragmentShader::seriesBytes(int series) const
{
    const int first = series * texelsPerSeries();
    // The whole series must fit in the image: at 1,024 texels per series, series 7 starts at texel
    // 7,168 and needs a width of 8,192.
    if (m_image.isNull() || series < 0 || first + texelsPerSeries() > m_image.width())
        return nullptr;
    return m_image.constScanLine(0) + std::ptrdiff_t(first) * 4;
}

double FragmentShader::texel(int series, int texel, int channel) const
{
    const uchar *bytes = seriesBytes(series);
    if (!bytes)
        return 0;
    // The texel index is clamped into the series, so reads past either end repeat the edge texel;
    // a byte of 255 gives 1.0.
    return bytes[qBound(0, texel, texelsPerSeries() - 1) * 4 + channel] / 255.0;
}
