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

protected:
    // Called with a cleared image of the drawing size and a bound texture.
    virtual void draw(QImage &target) const = 0;

    // Byte `channel` of texel `texel` of series `series`, as 0..1.
    double texel(int series, int texel, int channel) const;
    // The RGBA bytes of series `series`, texelsPerSeries() texels; null when it is not in the
    // bound texture.
    const uchar *seriesBytes(int series) const;
    int texelsPerSeries() const;

private:
    std::array<float, floatCount> m_floats{};
    QImage m_image;
};
