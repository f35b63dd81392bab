#pragma once

#include <QImage>

#include <array>

// A graph program run on the CPU: float uniforms by index and one image on sampler 0, in the
// layout the signal history sets them. render() paints the drawing size held in floats 0 and 1.
class FragmentShader
{
public:
    static constexpr int floatCount = 6;

    FragmentShader() = default;
    FragmentShader(const FragmentShader &) = delete;
    FragmentShader &operator=(const FragmentShader &) = delete;
    virtual ~FragmentShader();

    void setFloat(int index, float value);
    float getFloat(int index) const;
    void setImageSampler(int index, const QImage &image);
    const QImage &image() const { return m_image; }

    // An image of the drawing size, transparent where the program draws nothing; null while
    // no texture is bound or the size is empty.
    QImage render() const;
    // Brings `picture`, an earlier render() of this program, up to the bound texture, which has
    // taken `newTexels` more items per series since. A picture of another size is drawn anew.
    void advance(QImage &picture, qint64 newTexels) const;

protected:
    // Called with a cleared image of the drawing size and a bound texture.
    virtual void draw(QImage &target) const = 0;
    // Called with an up-to-date picture of the drawing size when the texture moves on by
    // `newTexels` (at least 1); false leaves it to draw the picture anew. Programs that draw
    // each texel at a fixed column from the newest scroll the picture instead.
    virtual bool scroll(QImage &picture, qint64 newTexels) const;

    // Byte `channel` of texel `texel` of series `series`, as 0..1.
    double texel(int series, int texel, int channel) const;
    // The RGBA bytes of series `series`, texelsPerSeries() texels; null when it is not in the
    // bound texture.
    const uchar *seriesBytes(int series) const;
    int texelsPerSeries() const;
    // Floats 0 and 1, rounded down.
    QSize drawingSize() const;

private:
    std::array<float, floatCount> m_floats{};
    QImage m_image;
};
