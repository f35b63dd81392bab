/*
 * Checks that AppIcon paints exactly what a plain QPainter draws with the icon font at the icon's
 * size, centred in the icon's box. The check is repeated after each change in a sequence of glyph,
 * size and box changes applied to a single icon, so layout kept from an earlier state cannot pass
 * unnoticed.
 */
#include "theme/app_fonts.h"
#include "widgets/app_icon.h"
#include "widgets/material_icons.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

QImage onBlack(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A black background lets the white glyph stand out, and gives an empty result to compare
    // against.
    image.fill(Qt::black);
    return image;
}

// The glyph as a plain painter draws it centred in the icon's box.
QImage drawnDirectly(const AppIcon &icon)
{
    QImage image = onBlack(icon.size());
    QFont font{QString(iconFontFamily)};
    // The pixel size is rounded and kept at least 1: 16.4 gives 16.
    font.setPixelSize(qMax(1, qRound(icon.iconSize())));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(icon.color());
    const char32_t glyph = icon.icon();
    // fromUcs4 turns the code point into UTF-16, using a surrogate pair when it lies beyond the
    // basic plane.
    painter.drawText(
        QRect(QPoint(0, 0), icon.size()), Qt::AlignCenter, QString::fromUcs4(&glyph, 1));
    return image;
}

TEST(AppIconTest, DrawsItsGlyphCentredAfterEveryChangeOfGlyphSizeOrBox)
{
    AppIcon icon(MaterialIcons::add, 24, Qt::white);
    struct Step
    {
        char32_t glyph;
        qreal size;
        QSize box;
    };
    // Consecutive steps change one thing at a time, ending on a fractional size in an uneven box.
    const Step steps[] = {
        {MaterialIcons::add, 24, {24, 24}},
        {MaterialIcons::add, 24, {40, 31}},
        {MaterialIcons::warning, 24, {40, 31}},
        {MaterialIcons::warning, 15, {15, 15}},
        {MaterialIcons::close, 16.4, {23, 17}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(testing::Message() << "glyph " << unsigned(step.glyph) << " at " << step.size
                                        << " in " << step.box.width() << "x" << step.box.height());
        icon.setIcon(step.glyph);
        icon.setIconSize(step.size);
        icon.resize(step.box);
        // Painted twice: the second paint draws the layout kept from the first.
        QImage painted = onBlack(step.box);
        icon.render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
        painted = onBlack(step.box);
        icon.render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
        const QImage direct = drawnDirectly(icon);
        // Guards against both images being plain black, which would also compare equal.
        EXPECT_NE(direct, onBlack(step.box));
        EXPECT_EQ(painted, direct);
    }
}

} // namespace
