#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

namespace test {

// The contrast ratio of two opaque colours as the web's accessibility guidelines define it:
// from 1 (equal) to 21 (black and white). Text needs 4.5, edges of controls 3.
double contrastRatio(const QColor &a, const QColor &b);

// What a patch of a picture shows: its most frequent colour as the background, and the colour
// that stands out most from it, which is the core of the text's strokes (their edges blend).
struct Patch
{
    QColor background;
    QColor foreground;

    double contrast() const { return contrastRatio(background, foreground); }
};
Patch patchOf(const QImage &image, const QRect &area);

} // namespace test
