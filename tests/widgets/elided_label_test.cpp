/*
 * Checks that ElidedLabel's shown text equals Qt's right-elided text for the label's width and
 * font, and that the label paints exactly what a plain QPainter draws for that text. Each step
 * changes one thing (size, text or point size) from the step before. Each step renders twice, so
 * the compared image comes from the layout the label kept after the first paint.
 */
#include "widgets/elided_label.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The text as a plain painter draws it into the label's box, on the same background.
QImage drawnDirectly(const ElidedLabel &label, const QString &shown)
{
    // Both images start from the same black fill, so they can differ only in the text drawn over
    // it.
    QImage image(label.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setFont(label.font());
    painter.setPen(label.palette().color(QPalette::WindowText));
    // Left-aligned, vertically centred, single line: the placement the label's paint is compared
    // against.
    painter.drawText(QRect(QPoint(0, 0), label.size()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     shown);
    return image;
}

QImage rendered(ElidedLabel &label)
{
    QImage image(label.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    // DrawChildren alone leaves out DrawWindowBackground, so the label paints no background and
    // the black fill stays under its text.
    label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST(ElidedLabelTest, KeepsItsTextLaidOutUntilTextWidthOrFontChange)
{
    ElidedLabel label(QStringLiteral("Living room, ceiling strip by the window"));
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label.setPalette(palette);

    struct Step
    {
        QSize size;
        QString text;
        int pointSize;
    };
    // Width 400 to 120 makes the long text elide; height 20 to 31 only moves the vertical centre;
    // then come new text, a larger font, and a narrower width with longer text.
    const Step steps[] = {
        {{400, 20}, label.text(), 10},
        {{120, 20}, label.text(), 10},
        {{120, 31}, label.text(), 10},
        {{120, 31}, QStringLiteral("Kitchen"), 10},
        {{120, 31}, QStringLiteral("Kitchen"), 16},
        {{60, 31}, QStringLiteral("Kitchen and hall"), 16},
    };
    for (const Step &step : steps) {
        label.resize(step.size);
        label.setText(step.text);
        QFont font = label.font();
        font.setPointSize(step.pointSize);
        label.setFont(font);
        SCOPED_TRACE(testing::Message() << step.text.toStdString() << " in " << step.size.width()
                                        << "x" << step.size.height() << " at " << step.pointSize);
        const QString expected
            = QFontMetrics(font).elidedText(step.text, Qt::ElideRight, step.size.width());
        EXPECT_EQ(label.shownText(), expected);
        // Painted twice: the second paint draws the layout kept from the first.
        rendered(label);
        const QImage direct = drawnDirectly(label, expected);
        // This guards the final comparison: if the expected text drew nothing, the label's image
        // would equal it without drawing anything.
        EXPECT_NE(direct, drawnDirectly(label, QString()));
        EXPECT_EQ(rendered(label), direct);
    }
}

} // namespace
