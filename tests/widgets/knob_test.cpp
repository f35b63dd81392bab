#include "support/await.h"
#include "support/render.h"
#include "theme/app_fonts.h"
#include "theme/app_material.h"
#include "theme/app_theme.h"
#include "widgets/app_knob.h"

#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr AppKnob::Steps mappingSteps{.sensitivity = 0.2, .fineStep = 1};

QString percent(double value)
{
    return QString::number(qRound(value * 100)) + QLatin1Char('%');
}

class KnobTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { loadAppFonts(); }

    AppKnob *place(AppKnob *knob)
    {
        m_window = std::make_unique<AppMaterial>(knob, QColor::fromRgba(AppTheme::baseBackground));
        m_window->layout()->setContentsMargins(30, 40, 30, 40);
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        return knob;
    }

    // A pointer event at window height `y`, delivered as the knob receives it while it holds
    // the pointer (moves keep coming when the pointer has left it).
    static void pointer(AppKnob *knob,
                        QEvent::Type type,
                        qreal y,
                        Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *window = knob->window();
        const QPointF scene(knob->mapTo(window, knob->rect().center()).x(), y);
        const QPointF local = knob->mapFrom(window, scene);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton
                                                                            : Qt::LeftButton;
        QMouseEvent event(type, local, scene, window->mapToGlobal(scene), button, buttons, modifiers);
        QCoreApplication::sendEvent(knob, &event);
    }

    std::unique_ptr<AppMaterial> m_window;
};

TEST_F(KnobTest, DragMovesTheValueByRangeShareOrFineStepAndClamps)
{
    struct Move
    {
        qreal dy; // from the press, growing downwards
        bool shift;
        double expected;
    };
    const struct
    {
        const char *name;
        double min, max, sensitivity, fineStep, value;
        bool shiftAtPress;
        std::vector<Move> moves;
    } cases[] = {
        // 20 pixels are a fifth of the range.
        {"coarse", 0, 10, 0.2, 1, 5, false, {{-20, false, 7}, {-40, false, 9}, {10, false, 4}}},
        // The anchor is taken coarse; Shift held from the press re-anchors at the first move.
        {"fine from the press", 0, 10, 0.2, 1, 5, true, {{-20, true, 5}, {-40, true, 6}}},
        // Pressing Shift re-anchors where the pointer is, so the value never jumps; releasing
        // it does the same the other way.
        {"shift mid-drag",
         0,
         10,
         0.2,
         1,
         5,
         false,
         {{-20, false, 7}, {-20, true, 7}, {-40, true, 8}, {-40, false, 8}, {-60, false, 10}}},
        {"brightness",
         0,
         1,
         0.1,
         0.01,
         0.5,
         false,
         {{-20, false, 0.6}, {-20, true, 0.6}, {-40, true, 0.61}}},
        {"clamped at both ends",
         0,
         10,
         0.2,
         1,
         9,
         false,
         {{-100, false, 10}, {-300, false, 10}, {1000, false, 0}, {2000, false, 0}}},
        // No width to share out; Shift's fixed step is still held inside the empty range.
        {"zero range",
         3,
         3,
         0.2,
         1,
         3,
         false,
         {{-100, false, 3}, {100, false, 3}, {-100, true, 3}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *knob = place(new AppKnob(c.value, c.min, c.max, {c.sensitivity, c.fineStep}, percent));
        QSignalSpy changed(knob, &AppKnob::valueChanged);
        const qreal pressY = 50;
        pointer(knob,
                QEvent::MouseButtonPress,
                pressY,
                c.shiftAtPress ? Qt::ShiftModifier : Qt::NoModifier);
        double shown = c.value;
        int expectedSignals = 0;
        for (const Move &move : c.moves) {
            pointer(knob,
                    QEvent::MouseMove,
                    pressY + move.dy,
                    move.shift ? Qt::ShiftModifier : Qt::NoModifier);
            EXPECT_NEAR(knob->value(), move.expected, 1e-9) << "after moving by " << move.dy;
            if (std::abs(move.expected - shown) > 1e-9)
                ++expectedSignals;
            shown = move.expected;
        }
        pointer(knob, QEvent::MouseButtonRelease, pressY + c.moves.back().dy);
        EXPECT_EQ(changed.count(), expectedSignals);
        if (!changed.isEmpty()) {
            EXPECT_DOUBLE_EQ(changed.last()[0].toDouble(), knob->value());
        }
        EXPECT_GE(knob->fraction(), 0.0);
        EXPECT_LE(knob->fraction(), 1.0);
    }
}

// The anchor keeps the mode of the drag before, so a drag begun without Shift after a fine one
// re-anchors at its first move and only then goes coarse.
TEST_F(KnobTest, ADragBegunInTheOtherModeReanchorsAtItsFirstMove)
{
    auto *knob = place(new AppKnob(5, 0, 10, mappingSteps, percent));
    pointer(knob, QEvent::MouseButtonPress, 100, Qt::ShiftModifier);
    pointer(knob, QEvent::MouseMove, 90, Qt::ShiftModifier);
    pointer(knob, QEvent::MouseMove, 70, Qt::ShiftModifier);
    pointer(knob, QEvent::MouseButtonRelease, 70, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(knob->value(), 6);

    pointer(knob, QEvent::MouseButtonPress, 300);
    pointer(knob, QEvent::MouseMove, 280);
    EXPECT_DOUBLE_EQ(knob->value(), 6);
    pointer(knob, QEvent::MouseMove, 260);
    EXPECT_DOUBLE_EQ(knob->value(), 8);
}

TEST_F(KnobTest, MovesAfterReleaseDoNothingAndANewPressReanchors)
{
    auto *knob = place(new AppKnob(5, 0, 10, mappingSteps, percent));
    QSignalSpy changed(knob, &AppKnob::valueChanged);
    pointer(knob, QEvent::MouseButtonPress, 300);
    pointer(knob, QEvent::MouseMove, 280);
    pointer(knob, QEvent::MouseButtonRelease, 280);
    pointer(knob, QEvent::MouseMove, 200);
    EXPECT_DOUBLE_EQ(knob->value(), 7);

    // The second drag starts from the value the first one left, wherever the pointer is.
    pointer(knob, QEvent::MouseButtonPress, 100);
    pointer(knob, QEvent::MouseMove, 110);
    EXPECT_DOUBLE_EQ(knob->value(), 6);
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(KnobTest, APressOnTheCaptionOrTheValueTextStartsADrag)
{
    auto *knob = place(new AppKnob(5, 0, 10, mappingSteps, percent));
    knob->setLabel(QStringLiteral("Start"));
    test::deliverPostedEvents();
    const auto labels = knob->findChildren<QLabel *>();
    ASSERT_EQ(labels.size(), 2);
    QWindow *window = m_window->windowHandle();
    for (QLabel *label : labels) {
        SCOPED_TRACE(label->text().toStdString());
        const double before = knob->value();
        // Through the window, so that the widget under the pointer is found as for a user.
        const QPoint at = label->mapTo(m_window.get(), label->rect().center());
        QTest::mousePress(window, Qt::LeftButton, {}, at);
        QTest::mouseMove(window, at - QPoint(0, 20));
        QTest::mouseRelease(window, Qt::LeftButton, {}, at - QPoint(0, 20));
        EXPECT_DOUBLE_EQ(knob->value(), std::min(10.0, before + 2));
    }
    EXPECT_EQ(labels[1]->text(), percent(knob->value()));
}

TEST_F(KnobTest, OwnerValueIsTakenOnlyWhenTheRangeChanges)
{
    auto *knob = place(new AppKnob(5, 0, 10, mappingSteps, percent));
    pointer(knob, QEvent::MouseButtonPress, 300);
    pointer(knob, QEvent::MouseMove, 280);
    ASSERT_DOUBLE_EQ(knob->value(), 7);

    // An owner rebuilding with its older value mid-drag does not undo the drag.
    knob->setRange(0, 10, 5);
    EXPECT_DOUBLE_EQ(knob->value(), 7);

    knob->setRange(0, 20, 12);
    EXPECT_DOUBLE_EQ(knob->value(), 12);
    EXPECT_DOUBLE_EQ(knob->fraction(), 0.6);
}

// An owner that keeps another value than the one dragged to (a clamp) shows it at once, mid-drag
// or after, without it being reported back as an edit.
TEST_F(KnobTest, AnOwnersValueIsShownWithoutBeingReportedAndDragsGoOnFromThePointer)
{
    auto *knob = place(new AppKnob(5, 0, 10, mappingSteps, percent));
    const QList<QLabel *> labels = knob->findChildren<QLabel *>();
    ASSERT_EQ(labels.size(), 2);
    QSignalSpy changed(knob, &AppKnob::valueChanged);
    pointer(knob, QEvent::MouseButtonPress, 300);
    pointer(knob, QEvent::MouseMove, 280);
    ASSERT_DOUBLE_EQ(knob->value(), 7);

    knob->setValue(6);
    EXPECT_DOUBLE_EQ(knob->value(), 6);
    EXPECT_DOUBLE_EQ(knob->fraction(), 0.6);
    EXPECT_EQ(labels[1]->text(), percent(6));
    EXPECT_EQ(changed.count(), 1);

    // The drag keeps its anchor: the pointer, not the owner's value, decides the next value.
    pointer(knob, QEvent::MouseMove, 270);
    EXPECT_DOUBLE_EQ(knob->value(), 8);
    pointer(knob, QEvent::MouseButtonRelease, 270);

    knob->setValue(3);
    pointer(knob, QEvent::MouseButtonPress, 100);
    pointer(knob, QEvent::MouseMove, 90);
    EXPECT_DOUBLE_EQ(knob->value(), 4);
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(KnobTest, TheValueArcCoversTheTrackUpToTheValue)
{
    const auto isTrack = [](QColor c) { return c.red() < 35 && c.green() < 35 && c.blue() < 35; };
    const auto isArc = [](QColor c) {
        return c.blue() > 100 && c.red() > 60 && c.green() < c.blue();
    };
    const struct
    {
        double value;
        bool topCovered;
        bool endCovered;
    } cases[] = {
        {0, false, false},
        {4, false, false},
        {6, true, false},
        {10, true, true},
        // An owner's value beyond the range fills the ring and no more.
        {15, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        auto *knob = place(new AppKnob(c.value, 0, 10, mappingSteps, percent));
        const QImage image = test::render(knob);
        const QPoint ring = knob->ringRect().topLeft();
        // The top of the ring is half-way along it; the other point lies just before its end.
        const QColor top = image.pixelColor(ring + QPoint(10, 1));
        const QColor end = image.pixelColor(ring + QPoint(17, 14));
        EXPECT_TRUE(c.topCovered ? isArc(top) : isTrack(top)) << top.name().toStdString();
        EXPECT_TRUE(c.endCovered ? isArc(end) : isTrack(end)) << end.name().toStdString();
    }
}

} // namespace
