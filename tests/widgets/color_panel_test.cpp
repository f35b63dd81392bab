/*
 * Tests the colour swatches and the colour panel. Swatches are rendered off-screen and checked
 * pixel by pixel. The panel is shown in a real window beside a line edit, so that focus can leave
 * its hex field. Pointer input goes through the fixture's drag helper, and every colorChanged
 * emission is captured by a QSignalSpy and compared as 8-bit RGB. The last tests check the panel's
 * HSV state: a hue picked on a grey is kept through equal colours and through the hex field, and
 * is derived again from any other colour.
 */
#include "color_editor_fixture.h"
#include "theme/app_fonts.h"
#include "theme/app_theme.h"
#include "widgets/app_text_box.h"
#include "widgets/color_box.h"
#include "widgets/color_panel.h"
#include "widgets/hex_color_field.h"
#include "widgets/hue_wheel.h"
#include "widgets/lightness_slider.h"
#include "widgets/selectable_color_box.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The widget's own pixels on a transparent image, without any background behind it.
QImage pixels(QWidget *widget)
{
    // Starting from a transparent fill means anything the widget leaves unpainted reads back as 0,
    // which is what the circle-corner check in the swatch test relies on.
    QImage image(widget->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Only DrawChildren is passed, so no window background is drawn under the widget.
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The reported colours are exact to 16 bits per channel; the engine takes 8.
QList<QRgb> colorsOf(const QSignalSpy &spy)
{
    // rgb() forces the alpha to 0xFF, so each entry can be compared directly with qRgb(...)
    // literals.
    QList<QRgb> colors;
    for (const QList<QVariant> &arguments : spy)
        colors.append(arguments.at(0).value<QColor>().rgb());
    return colors;
}

// Both shapes fill the centre (10, 10) in red. Only the square also paints its corner (0, 0); the
// disc leaves it transparent.
TEST(ColorBoxTest, FillsADiscOrASharpSquare)
{
    for (const ColorBoxShape shape : {ColorBoxShape::circle, ColorBoxShape::square}) {
        ColorBox box(20, shape, Qt::red);
        EXPECT_EQ(box.size(), QSize(20, 20));
        const QImage image = pixels(&box);
        EXPECT_EQ(image.pixel(10, 10), QColor(Qt::red).rgba());
        EXPECT_EQ(image.pixel(0, 0),
                  shape == ColorBoxShape::square ? QColor(Qt::red).rgba() : QRgb(0));
    }
}

// The swatch is 25×25. Pixel (2, 2) lies in the frame, which is painted in backgroundColorL2 only
// when the swatch is selected. A single click at the centre must emit tapped exactly once in both
// states.
TEST(SelectableColorBoxTest, FrameShowsTheSelectionAndAClickTaps)
{
    for (const bool selected : {false, true}) {
        SelectableColorBox box(Qt::blue, selected);
        EXPECT_EQ(box.size(), QSize(25, 25));
        const QImage image = pixels(&box);
        EXPECT_EQ(image.pixel(12, 12), QColor(Qt::blue).rgba());
        EXPECT_EQ(image.pixel(2, 2), selected ? AppTheme::backgroundColorL2().rgba() : QRgb(0));
        QSignalSpy tapped(&box, &SelectableColorBox::tapped);
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(12, 12));
        EXPECT_EQ(tapped.count(), 1);
    }
}

class ColorPanelTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { loadAppFonts(); }

    // The fixed 200×215 size gives the layout test exact widths. The line edit is the place focus
    // goes when a test leaves the hex field.
    ColorPanel *showPanel(const QColor &color)
    {
        m_window = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(m_window.get());
        auto *panel = new ColorPanel(color);
        panel->setFixedSize(200, 215);
        m_other = new QLineEdit;
        column->addWidget(panel);
        column->addWidget(m_other);
        m_window->show();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->activateWindow();
        return panel;
    }

    std::unique_ptr<QWidget> m_window;
    QLineEdit *m_other = nullptr;
};

TEST_F(ColorPanelTest, LaysOutTheWheelTheSliderAndTheSwatchRow)
{
    ColorPanel *panel = showPanel(QColor(0x33, 0x66, 0x99));
    EXPECT_EQ(panel->lightnessSlider()->size(), QSize(200, 30));
    EXPECT_EQ(panel->hexField()->width(), 70);
    // 0x33, 0x66, 0x99 shows as six upper-case hex digits with no leading sign.
    EXPECT_EQ(panel->hexField()->text(), QStringLiteral("336699"));
    EXPECT_LT(panel->wheel()->geometry().bottom(), panel->lightnessSlider()->geometry().top());
    EXPECT_LT(panel->lightnessSlider()->geometry().bottom(), panel->hexField()->geometry().top());
}

TEST_F(ColorPanelTest, ADragOnTheWheelReportsEveryIntermediateColour)
{
    ColorPanel *panel = showPanel(Qt::white);
    HueWheel *wheel = panel->wheel();
    QSignalSpy reports(panel, &ColorPanel::colorChanged);
    const QPointF centre = QRectF(wheel->rect()).center();
    // The distance from the centre to the wheel's point for red at full saturation. It serves as
    // the radius in all four directions.
    const qreal rim = wheel->pointOf({0, 1, 1, 1}).x() - centre.x();
    // Right of the centre is red, above it the hue 90, left of it cyan; the centre is white.
    const QList<QPointF> path
        = {centre + QPointF(rim, 0), centre + QPointF(0, -rim), centre + QPointF(-rim, 0), centre};
    // One press and three moves give exactly four reports. The release at the centre adds none.
    test::drag(wheel, path);
    EXPECT_EQ(colorsOf(reports),
              (QList<QRgb>{qRgb(255, 0, 0),
                           QColor::fromHsvF(0.25f, 1, 1).rgb(),
                           qRgb(0, 255, 255),
                           qRgb(255, 255, 255)}));
    EXPECT_EQ(panel->hexField()->text(), QStringLiteral("FFFFFF"));
}

TEST_F(ColorPanelTest, TheLightnessSliderChangesOnlyTheLightness)
{
    ColorPanel *panel = showPanel(QColor(255, 0, 0));
    LightnessSlider *slider = panel->lightnessSlider();
    QSignalSpy reports(panel, &ColorPanel::colorChanged);
    // Pressing at lightness 0.25 of red gives (128, 0, 0) and moving to 0.75 gives (255, 127,
    // 127). x = -50 lies left of the track, so the lightness is pinned to 0 and the colour is
    // black.
    test::drag(slider,
               {QPointF(slider->xOf(0.25), 15), QPointF(slider->xOf(0.75), 15), QPointF(-50, 15)});
    EXPECT_EQ(colorsOf(reports),
              (QList<QRgb>{qRgb(128, 0, 0), qRgb(255, 127, 127), qRgb(0, 0, 0)}));
    // Black keeps the hue that the slider was given.
    EXPECT_EQ(panel->hsv().hue, 0);
    // A single point presses and releases at lightness 0.5 with no move in between. Because the
    // hue was kept at 0, this restores pure red.
    test::drag(slider, {QPointF(slider->xOf(0.5), 15)});
    EXPECT_EQ(colorsOf(reports).last(), qRgb(255, 0, 0));
}

TEST_F(ColorPanelTest, ATypedColourIsReportedOnceWhenTheFieldIsLeft)
{
    ColorPanel *panel = showPanel(Qt::black);
    QSignalSpy reports(panel, &ColorPanel::colorChanged);
    QWidget *editor = panel->hexField()->textBox()->editor();
    editor->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(editor, QStringLiteral("0080ff"));
    // Typing alone reports nothing; the one report comes only when focus moves away.
    EXPECT_TRUE(reports.isEmpty());
    m_other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(colorsOf(reports), QList<QRgb>{qRgb(0, 0x80, 0xFF)});
    // For 0080FF: blue is the maximum and red the minimum, so hue = 60 × (4 + (0 − 128/255)) ≈
    // 209.9, inside the 0.5 tolerance around 210.
    EXPECT_NEAR(panel->hsv().hue, 210, 0.5);
}

TEST_F(ColorPanelTest, TheHsvStateSurvivesAnEqualColourAndIsDerivedAgainFromAnyOther)
{
    const QColor grey(128, 128, 128);
    ColorPanel *panel = showPanel(grey);
    HueWheel *wheel = panel->wheel();
    QSignalSpy reports(panel, &ColorPanel::colorChanged);
    // A hue picked at the centre of the wheel: the grey stays grey, the hue is kept.
    const QPointF centre = QRectF(wheel->rect()).center();
    // The press 30 px left of the centre sets hue 180. The move to the centre drops the
    // saturation, so the reported colour returns to the grey.
    test::drag(wheel, {centre + QPointF(-30, 0), centre});
    EXPECT_EQ(panel->hsv().hue, 180);
    EXPECT_EQ(colorsOf(reports).last(), grey.rgb());

    // An equal colour leaves the HSV state alone, so the picked hue survives.
    panel->setColor(grey);
    EXPECT_EQ(panel->hsv().hue, 180);

    // A different colour followed by the grey again makes the panel derive its HSV from the
    // colour, which for this grey gives hue 0.
    panel->setColor(QColor(128, 128, 129));
    panel->setColor(grey);
    EXPECT_EQ(panel->hsv(), HsvColor::fromColor(grey));
    EXPECT_EQ(panel->hsv().hue, 0);
}

TEST_F(ColorPanelTest, PassingThroughTheHexFieldKeepsAHuePickedOnAGrey)
{
    const QColor grey(128, 128, 128);
    ColorPanel *panel = showPanel(grey);
    HueWheel *wheel = panel->wheel();
    const QPointF centre = QRectF(wheel->rect()).center();
    test::drag(wheel, {centre + QPointF(-30, 0), centre});
    ASSERT_EQ(panel->hsv().hue, 180);
    QSignalSpy reports(panel, &ColorPanel::colorChanged);
    // Focus enters and leaves the hex field without any typing. No colour is reported and the
    // wheel's hue stays 180.
    panel->hexField()->textBox()->editor()->setFocus(Qt::TabFocusReason);
    m_other->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(panel->hsv().hue, 180);
}

} // namespace
