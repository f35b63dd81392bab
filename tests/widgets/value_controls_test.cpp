/*
 * Tests the checkbox, toggle and slider, each hosted alone in an AppMaterial window with 10 px
 * margins on the theme's base background. The common rule is that user input reports a new value
 * by signal, while the value shown belongs to the owner. The toggle and slider keep their value
 * until setValue is called. The checkbox flips at once but gives way to a later setValue. Disabled
 * controls report nothing. The checkbox's painting is checked by sampling pixels of a rendered
 * image against the primary colour.
 */
#include "support/await.h"
#include "support/render.h"
#include "theme/app_fonts.h"
#include "theme/app_material.h"
#include "theme/app_theme.h"
#include "widgets/app_checkbox.h"
#include "widgets/app_label.h"
#include "widgets/app_slider.h"
#include "widgets/app_toggle.h"

#include <QLayout>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Rendered fill pixels are compared with this value, so it must match the colour the checkbox
// paints its fill with.
constexpr QRgb themePrimary = 0xFFBB86FC;

class ValueControlsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { loadAppFonts(); }

    template<class W>
    W *place(W *widget)
    {
        // Each call replaces m_window and destroys the previous window, so each loop iteration
        // starts with a fresh window.
        m_window = std::make_unique<AppMaterial>(widget, QColor::fromRgba(AppTheme::baseBackground));
        m_window->layout()->setContentsMargins(10, 10, 10, 10);
        m_window->show();
        // This helper returns a value, so it uses EXPECT here; gtest's ASSERT macros only work in
        // void functions.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        return widget;
    }

    std::unique_ptr<AppMaterial> m_window;
};

TEST_F(ValueControlsTest, CheckboxLabelTapFlipsAtOnceAndTheOwnerWins)
{
    auto *label = new AppLabel(QStringLiteral("Reversed"));
    auto *checkbox = place(new AppCheckbox(false, CheckboxSize::regular, label));
    QSignalSpy changed(checkbox, &AppCheckbox::valueChanged);

    // Clicking the label, not the box itself, also flips the value and reports it.
    QTest::mouseClick(checkbox, Qt::LeftButton, {}, label->geometry().center());
    ASSERT_EQ(changed.count(), 1);
    EXPECT_TRUE(changed[0][0].toBool());
    EXPECT_TRUE(checkbox->value());

    // An owner that rebuilds with the old value takes the box back.
    checkbox->setValue(false);
    EXPECT_FALSE(checkbox->value());

    // Space flips from the owner's restored false, so the second report is true again.
    QTest::keyClick(checkbox, Qt::Key_Space);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_TRUE(changed[1][0].toBool());
}

TEST_F(ValueControlsTest, CheckboxPaintsItsFillScaledAboutItsCentre)
{
    const struct
    {
        CheckboxSize size;
        bool value;
        bool cornerFilled;
        bool nearCentreFilled;
    } cases[] = {
        {CheckboxSize::regular, true, true, true},
        {CheckboxSize::regular, false, false, false},
        // Half the size: the full box's corner stays empty, the middle is filled.
        {CheckboxSize::mini, true, false, true},
    };
    for (const auto &c : cases) {
        // The enum class is cast to int so that the trace message can print it.
        SCOPED_TRACE(testing::Message() << int(c.size) << " " << c.value);
        auto *checkbox = place(new AppCheckbox(c.value, c.size, new AppLabel(QStringLiteral("x"))));
        const QImage image = test::render(checkbox);
        const QRectF area = checkbox->boxArea();
        const QPointF centre = area.center();
        const qreal half = AppCheckbox::boxSide / 2.0;
        // This point is 3 px inside the top-left corner of the full-size box; for the mini size it
        // falls outside the smaller fill.
        const QPoint corner = (centre + QPointF(-half + 3, -half + 3)).toPoint();
        // Left of the check mark's stroke.
        const QPoint nearCentre = (centre + QPointF(-half * 0.5, -half * 0.4)).toPoint();
        EXPECT_EQ(image.pixel(corner) == themePrimary, c.cornerFilled);
        EXPECT_EQ(image.pixel(nearCentre) == themePrimary, c.nearCentreFilled);
        // The layout area is the same square for both sizes, so the mini box is drawn smaller
        // within it.
        EXPECT_EQ(checkbox->boxArea().size(),
                  QSize(AppCheckbox::layoutSide, AppCheckbox::layoutSide));
    }
}

TEST_F(ValueControlsTest, ToggleReportsTheOppositeAndWaitsForItsOwner)
{
    auto *toggle = place(new AppToggle(false));
    EXPECT_EQ(toggle->height(), 20);
    QSignalSpy changed(toggle, &AppToggle::valueChanged);
    QTest::mouseClick(toggle, Qt::LeftButton);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_TRUE(changed[0][0].toBool());
    // The toggle reports the opposite of its current value but keeps showing false until the owner
    // calls setValue.
    EXPECT_FALSE(toggle->value());

    toggle->setValue(true);
    QTest::keyClick(toggle, Qt::Key_Space);
    ASSERT_EQ(changed.count(), 2);
    // Once the owner has set true, Space reports false.
    EXPECT_FALSE(changed[1][0].toBool());

    toggle->setEnabled(false);
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(ValueControlsTest, SliderReportsTheValueUnderThePointer)
{
    auto *slider = place(new AppSlider(0, 10, 20));
    slider->setFixedWidth(112);
    // Posted events are delivered so that the fixed width is laid out before the pointer positions
    // below depend on it.
    test::deliverPostedEvents();
    QSignalSpy changed(slider, &AppSlider::valueChanged);
    // The track runs from 6 to 106, half a thumb in from either end.
    const int y = slider->height() / 2;
    // The track is 100 px long from x 6, mapped onto 10 to 20. For example, x 31 is 25 px in,
    // giving 10 + 0.25 × 10 = 12.5, and x 81 gives 17.5.
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(31, y));
    QTest::mouseMove(slider, QPoint(81, y));
    // x 300 lies past the track's end at 106, so the reported value is clamped to 20.
    QTest::mouseMove(slider, QPoint(300, y));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(300, y));
    ASSERT_EQ(changed.count(), 3);
    EXPECT_DOUBLE_EQ(changed[0][0].toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(changed[1][0].toDouble(), 17.5);
    EXPECT_DOUBLE_EQ(changed[2][0].toDouble(), 20.0);
    // Dragging only reports values; the slider's own value stays at the constructor's 0.
    EXPECT_DOUBLE_EQ(slider->value(), 0);

    slider->setValue(15);
    // From the owner's 15, one Right key press reports 15.5.
    QTest::keyClick(slider, Qt::Key_Right);
    ASSERT_EQ(changed.count(), 4);
    EXPECT_DOUBLE_EQ(changed[3][0].toDouble(), 15.5);

    slider->setEnabled(false);
    // A disabled slider ignores the press, so the count stays at 4.
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(31, y));
    EXPECT_EQ(changed.count(), 4);
}

} // namespace
