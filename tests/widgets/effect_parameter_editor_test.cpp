/*
 * Exercises the editor that wraps each kind of effect parameter (boolean, integer, float, colour
 * or palette) in a matching typed editor and reports every change through a callback. The
 * fixture's editor() passes the scheme from EffectColorScheme::create and a callback appending to
 * m_reports. Only in edit mode does it also pass a remove callback counting into m_removals, and
 * that callback decides whether the frame offers a name field and remove button or just a label.
 * Tests drive the typed editors through their fields, slider and buttons. They check reported
 * parameters, numeric bound correction and rejection, when setParameter keeps or replaces field
 * state, the palette's ten-colour limit, and that a waiting colour change is flushed once on
 * deletion.
 */
#include "color_editor_fixture.h"
#include "support/engine.h"
#include "widgets/app_drop_down.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_label.h"
#include "widgets/app_slider.h"
#include "widgets/app_text_box.h"
#include "widgets/app_toggle.h"
#include "widgets/effect_boolean.h"
#include "widgets/effect_color_editor.h"
#include "widgets/effect_parameter_color.h"
#include "widgets/effect_parameter_editor.h"
#include "widgets/effect_parameter_frame.h"
#include "widgets/effect_parameter_numeric.h"
#include "widgets/effect_parameter_palette.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

namespace {

// A bare primary reference, which is also what the palette appends when its add button is tapped.
EffectColor primary()
{
    return EffectColor_ColorReference(ColorReference(ColorRole::primary, std::nullopt));
}

EffectColor rgb(int value)
{
    return EffectColor_RgbColor(RgbColor(value, value, value));
}

// Colour i is the grey rgb(i), so after a removal the remaining colours show by value which index
// went.
EffectParameter palette(int count)
{
    QList<EffectColor> colors;
    for (int i = 0; i < count; ++i)
        colors.append(rgb(i));
    return EffectParameter_Palette(QStringLiteral("colors"), colors);
}

class EffectParameterEditorTest : public test::ColorEditorFixture
{
protected:
    void SetUp() override
    {
        test::ensureBridge();
        ColorEditorFixture::SetUp();
    }

    EffectParameterEditor *editor(const EffectParameter &parameter, bool editMode = true)
    {
        // Left empty outside edit mode; an empty OnRemove is what leaves the frame without a name
        // field, remove button or bound fields.
        EffectParameterEditor::OnRemove onRemove;
        if (editMode)
            onRemove = [this] {
                ++m_removals;
            };
        return add(new EffectParameterEditor(
            EffectColorScheme::create(),
            parameter,
            [this](const EffectParameter &changed) { m_reports.append(changed); },
            &m_controller,
            page(),
            onRemove));
    }

    template<class Typed>
    Typed *typed(EffectParameterEditor *editor)
    {
        auto *result = qobject_cast<Typed *>(editor->typedEditor());
        EXPECT_NE(result, nullptr);
        return result;
    }

    // Types into a field and leaves it.
    void enterText(AppTextBox *field, const QString &text)
    {
        field->editor()->setFocus(Qt::TabFocusReason);
        // Selecting everything first makes the typed text replace the current bound instead of
        // adding to it.
        field->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field->editor(), Qt::Key_Backspace);
        else
            QTest::keyClicks(field->editor(), text);
        // Bounds are reported when focus leaves the field, as the tests below show, so this step
        // commits the typed text.
        leaveField();
    }

    QList<EffectParameter> m_reports;
    int m_removals = 0;
};

TEST_F(EffectParameterEditorTest, EachKindGetsItsEditorAndTheFrameShowsEditModeOnlyWithRemove)
{
    const EffectParameter parameters[] = {
        EffectParameter_Boolean(QStringLiteral("on"), true),
        EffectParameter_Integer(QStringLiteral("count"), 3, 0, 10),
        EffectParameter_Float(QStringLiteral("speed"), 0.5, 0, 1),
        EffectParameter_Color(QStringLiteral("tint"), primary()),
        palette(2),
    };
    for (const EffectParameter &parameter : parameters) {
        for (const bool editMode : {false, true}) {
            SCOPED_TRACE(parameter.toString().toStdString() + (editMode ? " editing" : ""));
            EffectParameterEditor *e = editor(parameter, editMode);
            QWidget *typedEditor = e->typedEditor();
            const char *expected = parameter.is<EffectParameter_Boolean>() ? "EffectBoolean"
                : parameter.is<EffectParameter_Color>()                    ? "EffectParameterColor"
                : parameter.is<EffectParameter_Palette>() ? "EffectParameterPalette"
                                                          : "EffectParameterNumeric";
            EXPECT_STREQ(typedEditor->metaObject()->className(), expected);
            auto *frame = typedEditor->findChild<EffectParameterFrame *>();
            ASSERT_NE(frame, nullptr);
            // Edit mode, meaning a remove callback was given, swaps the name label for an editable
            // field and adds the remove button.
            EXPECT_EQ(frame->nameField() != nullptr, editMode);
            EXPECT_EQ(frame->nameLabel() != nullptr, !editMode);
            EXPECT_EQ(frame->removeButton() != nullptr, editMode);
            if (auto *numeric = qobject_cast<EffectParameterNumeric *>(typedEditor)) {
                EXPECT_EQ(numeric->minField() != nullptr, editMode);
            }
            if (editMode) {
                test::tap(frame->removeButton());
                EXPECT_EQ(m_removals, 1);
                m_removals = 0;
            }
            delete e;
        }
    }
    EXPECT_TRUE(m_reports.isEmpty());
}

TEST_F(EffectParameterEditorTest, RenamingAndTogglingReportAtOnce)
{
    auto *boolean
        = typed<EffectBoolean>(editor(EffectParameter_Boolean(QStringLiteral("a"), false)));
    // Each keystroke reports at once, giving the intermediate name ab before abc, with no pause as
    // colour changes have.
    QTest::keyClicks(boolean->frame()->nameField()->editor(), QStringLiteral("bc"));
    test::tap(boolean->toggle());
    EXPECT_EQ(m_reports,
              (QList<EffectParameter>{EffectParameter_Boolean(QStringLiteral("ab"), false),
                                      EffectParameter_Boolean(QStringLiteral("abc"), false),
                                      EffectParameter_Boolean(QStringLiteral("abc"), true)}));
    EXPECT_TRUE(boolean->toggle()->value());
}

TEST_F(EffectParameterEditorTest, BoundsAreCorrectedAndTheValuePulledInside)
{
    const auto integer = [](qint64 value, qint64 min, qint64 max) {
        return EffectParameter(EffectParameter_Integer(QStringLiteral("n"), value, min, max));
    };
    const auto real = [](double value, double min, double max) {
        return EffectParameter(EffectParameter_Float(QStringLiteral("x"), value, min, max));
    };
    // A max below the value pulls the value down: 7 in 0..10 with max 5 becomes 5 in 0..5. A max
    // below the min becomes min plus one step, so -3 with min 0 gives max 1 and value 1. A min at
    // or above the max becomes max minus one step, 9 for integers. The float step is 0.0001, so
    // min 2 under max 1 gives 0.9999. An integer max typed equal to the min is kept. Spaces and a
    // sign are accepted.
    const struct
    {
        const char *name;
        EffectParameter start;
        bool max;
        const char *typed;
        EffectParameter expected;
        const char *shown;
    } cases[] = {
        {"max below the value", integer(7, 0, 10), true, "5", integer(5, 0, 5), "5"},
        {"max below the min", integer(7, 0, 10), true, "-3", integer(1, 0, 1), "1"},
        {"max equal to the min", integer(7, 4, 10), true, "4", integer(4, 4, 4), "4"},
        {"min at the max", integer(7, 0, 10), false, "10", integer(9, 9, 10), "9"},
        {"min above the max", integer(7, 0, 10), false, "12", integer(9, 9, 10), "9"},
        {"float min above the max", real(0.5, 0, 1), false, "2", real(0.9999, 0.9999, 1), "0.9999"},
        {"float max below the min",
         real(0.5, 0.25, 1),
         true,
         "0",
         real(0.2501, 0.25, 0.2501),
         "0.2501"},
        {"float max below the value", real(0.8, 0, 1), true, "0.5", real(0.5, 0, 0.5), "0.5"},
        {"float max unchanged", real(0.8, 0, 1), true, "1", real(0.8, 0, 1), "1.0"},
        {"signed and spaced", integer(7, 0, 10), false, " -5 ", integer(7, -5, 10), "-5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_reports.clear();
        auto *numeric = typed<EffectParameterNumeric>(editor(c.start));
        AppTextBox *field = c.max ? numeric->maxField() : numeric->minField();
        enterText(field, QString::fromLatin1(c.typed));
        ASSERT_EQ(m_reports.size(), 1);
        const EffectParameter &reported = m_reports[0];
        // Floats are compared with a tolerance since corrected bounds such as 0.9999 need not be
        // exact in binary; integers must match exactly.
        if (reported.is<EffectParameter_Float>()) {
            const auto &got = reported.as<EffectParameter_Float>();
            const auto &want = c.expected.as<EffectParameter_Float>();
            EXPECT_NEAR(got.value(), want.value(), 1e-12);
            EXPECT_NEAR(got.min(), want.min(), 1e-12);
            EXPECT_NEAR(got.max(), want.max(), 1e-12);
        } else {
            EXPECT_EQ(reported, c.expected);
        }
        // The field then shows the corrected bound, and floats keep at least one decimal, so an
        // unchanged max of 1 still reports once and reads 1.0.
        EXPECT_EQ(field->text(), QString::fromLatin1(c.shown));
        delete numeric->parentWidget();
    }
}

TEST_F(EffectParameterEditorTest, TextThatIsNoBoundKeepsTheBoundAndShowsItAgain)
{
    // Each text must be refused as a max: empty, letters and a doubled sign for both kinds; for
    // integers a fraction, an exponent or 3000000000; for floats the huge values 1e39 and 1e999,
    // nan and the infinities.
    const struct
    {
        EffectParameter parameter;
        const char *typed;
    } cases[] = {
        {EffectParameter_Integer(QStringLiteral("n"), 3, 0, 10), ""},
        {EffectParameter_Integer(QStringLiteral("n"), 3, 0, 10), "abc"},
        {EffectParameter_Integer(QStringLiteral("n"), 3, 0, 10), "--3"},
        {EffectParameter_Integer(QStringLiteral("n"), 3, 0, 10), "1.5"},
        {EffectParameter_Integer(QStringLiteral("n"), 3, 0, 10), "3000000000"},
        {EffectParameter_Integer(QStringLiteral("n"), 3, 0, 10), "1e3"},
        {EffectParameter_Float(QStringLiteral("x"), 0.5, 0, 1), "1e999"},
        {EffectParameter_Float(QStringLiteral("x"), 0.5, 0, 1), "1e39"},
        {EffectParameter_Float(QStringLiteral("x"), 0.5, 0, 1), "nan"},
        {EffectParameter_Float(QStringLiteral("x"), 0.5, 0, 1), "inf"},
        {EffectParameter_Float(QStringLiteral("x"), 0.5, 0, 1), "-inf"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        auto *numeric = typed<EffectParameterNumeric>(editor(c.parameter));
        const QString shownMax = numeric->maxField()->text();
        enterText(numeric->maxField(), QString::fromLatin1(c.typed));
        // A refused bound makes no report, leaves the parameter as it was and puts the old text
        // back in the field.
        EXPECT_TRUE(m_reports.isEmpty());
        EXPECT_EQ(numeric->parameter(), c.parameter);
        EXPECT_EQ(numeric->maxField()->text(), shownMax);
        delete numeric->parentWidget();
    }
}

TEST_F(EffectParameterEditorTest, LeavingABoundFieldUneditedReportsOnce)
{
    const EffectParameter parameter = EffectParameter_Float(QStringLiteral("x"), 0.5, 0, 1);
    auto *numeric = typed<EffectParameterNumeric>(editor(parameter));
    // Float bounds show one decimal while the value label shows two.
    EXPECT_EQ(numeric->minField()->text(), QStringLiteral("0.0"));
    EXPECT_EQ(numeric->maxField()->text(), QStringLiteral("1.0"));
    EXPECT_EQ(numeric->valueLabel()->text(), QStringLiteral("0.50"));
    numeric->minField()->editor()->setFocus(Qt::TabFocusReason);
    // Leaving a bound field reports even though nothing was typed, and the parameter reported is
    // the unchanged one.
    leaveField();
    EXPECT_EQ(m_reports, QList<EffectParameter>{parameter});
}

TEST_F(EffectParameterEditorTest, IntegersFromTheSliderAreTruncatedTowardZero)
{
    auto *numeric = typed<EffectParameterNumeric>(
        editor(EffectParameter_Integer(QStringLiteral("n"), 0, -10, 10), false));
    AppSlider *slider = numeric->slider();
    // A fixed width of 112 gives the track from 6 to 106 that the positions below rely on.
    slider->setFixedWidth(112);
    test::deliverPostedEvents();
    // The track runs from 6 to 106: 75.5 stands for 3.9, 43.5 for -2.5.
    const qreal y = slider->height() / 2.0;
    // Over 20 units in 100 pixels, 75.5 is -10 + 69.5 * 0.2 = 3.9 and 43.5 is -10 + 37.5 * 0.2 =
    // -2.5; truncation toward zero gives 3 and -2, where flooring would give -3 for the second.
    test::drag(slider, {QPointF(75.5, y), QPointF(43.5, y)});
    EXPECT_EQ(m_reports,
              (QList<EffectParameter>{EffectParameter_Integer(QStringLiteral("n"), 3, -10, 10),
                                      EffectParameter_Integer(QStringLiteral("n"), -2, -10, 10)}));
    EXPECT_EQ(slider->value(), -2);
    EXPECT_EQ(numeric->valueLabel()->text(), QStringLiteral("-2"));
}

TEST_F(EffectParameterEditorTest, AnotherParameterReplacesStaleFieldsButAnEchoLeavesThem)
{
    EffectParameterEditor *e = editor(EffectParameter_Integer(QStringLiteral("first"), 1, 0, 10));
    auto *numeric = typed<EffectParameterNumeric>(e);
    AppTextBox *name = numeric->frame()->nameField();
    name->editor()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(name->editor(), Qt::Key_End);
    QTest::keyClicks(name->editor(), QStringLiteral("X"));
    // A cursor position away from the end, so the test can tell whether the echo below kept it.
    name->setSelection(2, 2);
    // The owner echoes the rename: the field and its cursor stay.
    e->setParameter(m_reports.last());
    EXPECT_EQ(name->value(), (AppTextEditValue{QStringLiteral("firstX"), 2, 2}));

    // The owner moves on to another parameter at this place.
    const EffectParameter second = EffectParameter_Integer(QStringLiteral("second"), 5, 2, 8);
    // A parameter differing from the last report replaces the name and both bound fields.
    e->setParameter(second);
    EXPECT_EQ(name->text(), QStringLiteral("second"));
    EXPECT_EQ(numeric->minField()->text(), QStringLiteral("2"));
    EXPECT_EQ(numeric->maxField()->text(), QStringLiteral("8"));
    m_reports.clear();
    numeric->minField()->editor()->setFocus(Qt::TabFocusReason);
    // Moving focus from min to max leaves min, and leaveField then leaves max, so each unchanged
    // bound reports once.
    numeric->maxField()->editor()->setFocus(Qt::TabFocusReason);
    leaveField();
    EXPECT_EQ(m_reports, (QList<EffectParameter>{second, second}));
}

TEST_F(EffectParameterEditorTest, ThePaletteAddsAndRemovesColoursWithinItsLimits)
{
    auto *colors = typed<EffectParameterPalette>(editor(palette(1)));
    // With a single colour there is no per-colour remove button, so a palette can't be emptied by
    // removal.
    EXPECT_EQ(colors->colorRemoveButton(0), nullptr);
    test::tap(colors->addButton());
    ASSERT_EQ(m_reports.size(), 1);
    EXPECT_EQ(m_reports[0].as<EffectParameter_Palette>().colors(),
              (QList<EffectColor>{rgb(0), primary()}));
    ASSERT_EQ(colors->colorEditors().size(), 2);
    EXPECT_EQ(colors->colorEditors()[1]->roleChooser()->selection(),
              QVariant(int(ColorRole::primary)));
    EXPECT_NE(colors->colorRemoveButton(0), nullptr);
    EXPECT_NE(colors->colorRemoveButton(1), nullptr);

    colors->setParameter(palette(3).as<EffectParameter_Palette>());
    m_reports.clear();
    test::tap(colors->colorRemoveButton(0));
    EXPECT_EQ(m_reports.last().as<EffectParameter_Palette>().colors(),
              (QList<EffectColor>{rgb(1), rgb(2)}));

    colors->setParameter(palette(10).as<EffectParameter_Palette>());
    m_reports.clear();
    // At ten colours the add button is disabled and a tap on it reports nothing.
    EXPECT_FALSE(colors->addButton()->isEnabled());
    test::tap(colors->addButton());
    EXPECT_TRUE(m_reports.isEmpty());
    // Removing one colour re-enables add, and adding then brings the count back to ten.
    test::tap(colors->colorRemoveButton(9));
    EXPECT_TRUE(colors->addButton()->isEnabled());
    test::tap(colors->addButton());
    EXPECT_EQ(m_reports.last().as<EffectParameter_Palette>().colors().size(), 10);

    // More than ten received are kept; none received shows only the heading.
    colors->setParameter(palette(12).as<EffectParameter_Palette>());
    EXPECT_EQ(colors->colorEditors().size(), 12);
    EXPECT_FALSE(colors->addButton()->isEnabled());
    // An empty palette shows no colour editors, and adding from there yields just primary.
    colors->setParameter(palette(0).as<EffectParameter_Palette>());
    EXPECT_TRUE(colors->colorEditors().isEmpty());
    test::tap(colors->addButton());
    EXPECT_EQ(m_reports.last().as<EffectParameter_Palette>().colors(),
              QList<EffectColor>{primary()});
}

TEST_F(EffectParameterEditorTest, APaletteWithoutRemoveStillEditsItsColours)
{
    auto *colors = typed<EffectParameterPalette>(editor(palette(2), false));
    EXPECT_NE(colors->frame()->nameLabel(), nullptr);
    EXPECT_EQ(colors->frame()->removeButton(), nullptr);
    // Without a remove callback the palette itself can't be removed, but its colours can; removing
    // index 1 of rgb(0), rgb(1) leaves rgb(0).
    test::tap(colors->colorRemoveButton(1));
    EXPECT_EQ(m_reports.last().as<EffectParameter_Palette>().colors(), QList<EffectColor>{rgb(0)});
}

TEST_F(EffectParameterEditorTest, AColourChangeStillWaitingIsReportedOnceWhenTheEditorGoes)
{
    for (const bool inPalette : {false, true}) {
        SCOPED_TRACE(inPalette ? "palette" : "colour");
        m_reports.clear();
        const EffectParameter parameter = inPalette
            ? palette(2)
            : EffectParameter(EffectParameter_Color(QStringLiteral("tint"), rgb(0)));
        EffectParameterEditor *e = editor(parameter);
        EffectColorEditor *colorEditor
            = e->typedEditor()->findChildren<EffectColorEditor *>().last();
        // Opening the menu and clicking the wash entry leaves the role change waiting on the
        // colour editor's pause.
        colorEditor->roleChooser()->toggleMenu();
        QTest::mouseClick(colorEditor->roleChooser()->menuEntries().at(int(ColorRole::wash)),
                          Qt::LeftButton);
        ASSERT_TRUE(colorEditor->hasPendingReport());
        EXPECT_TRUE(m_reports.isEmpty());
        // Deleting the outer editor flushes the waiting colour, and the parameter reported carries
        // it: the palette keeps its first colour and replaces the second with a bare wash.
        delete e;
        const EffectColor wash
            = EffectColor_ColorReference(ColorReference(ColorRole::wash, std::nullopt));
        const EffectParameter expected = inPalette
            ? EffectParameter(EffectParameter_Palette(QStringLiteral("colors"), {rgb(0), wash}))
            : EffectParameter(EffectParameter_Color(QStringLiteral("tint"), wash));
        EXPECT_EQ(m_reports, QList<EffectParameter>{expected});
        test::deliverPostedEvents();
        EXPECT_EQ(m_reports.size(), 1);
    }
}

} // namespace
