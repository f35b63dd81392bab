/*
 * Checks, for each name in the hostile-name list, that an effect parameter editor shows the name
 * within the page's width and that pasting the name into the name field reports it exactly.
 * frameOf builds an editor on the fixture's page, delivers posted events, and returns the frame
 * inside the editor's typed editor. The editor's change callback appends to reports, which each
 * pass of the loop checks and then clears.
 */
#include "color_editor_fixture.h"
#include "support/engine.h"
#include "support/hostile_names.h"
#include "widgets/app_text_box.h"
#include "widgets/effect_parameter_editor.h"
#include "widgets/effect_parameter_frame.h"
#include "widgets/elided_label.h"

#include <gtest/gtest.h>

namespace {

// A parameter's name is whatever its effect's author typed.
class EffectParameterNamesTest :
    public test::ColorEditorFixture,
    public testing::WithParamInterface<test::HostileName>
{
protected:
    void SetUp() override
    {
        // The bridge is ensured before the fixture's own SetUp runs.
        test::ensureBridge();
        ColorEditorFixture::SetUp();
    }

    EffectParameterFrame *frameOf(const EffectParameter &parameter, bool editMode)
    {
        EffectParameterEditor::OnRemove onRemove;
        // Only in edit mode does the editor get a non-empty removal callback; the name label is
        // read from a frame built without one and the name field from a frame built with one.
        if (editMode)
            onRemove = [] {
            };
        auto *editor = add(new EffectParameterEditor(
            EffectColorScheme::create(),
            parameter,
            [this](const EffectParameter &changed) { reports.append(changed); },
            &m_controller,
            page(),
            onRemove));
        // Posted events are delivered before the frame is looked up, so work the editor posted
        // while being built has run before its widgets and widths are read.
        test::deliverPostedEvents();
        return editor->typedEditor()->findChild<EffectParameterFrame *>();
    }

    QList<EffectParameter> reports;
};

TEST_P(EffectParameterNamesTest, ANameIsShownWithinTheColumnAndEditedExactly)
{
    const QString name = GetParam().text;
    const int column = page()->width();
    const EffectParameter parameters[] = {
        EffectParameter_Boolean(name, true),
        EffectParameter_Float(name, 0.5, 0, 1),
    };
    for (const EffectParameter &parameter : parameters) {
        EffectParameterFrame *shown = frameOf(parameter, false);
        ASSERT_NE(shown, nullptr);
        EXPECT_LE(shown->width(), column);
        ElidedLabel *label = shown->nameLabel();
        EXPECT_EQ(label->text(), name);
        // The label keeps the whole name as its text, but only its shown text has to fit the
        // label's width.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->shownText()), label->width());

        // The edit starts from the short name "x", and select-all plus paste replaces it, so the
        // pasted name has to arrive in the report whole and the page must not widen to hold it.
        EffectParameterFrame *edited
            = frameOf(EffectParameter_Boolean(QStringLiteral("x"), true), true);
        ASSERT_NE(edited, nullptr);
        QWidget *field = edited->nameField()->editor();
        field->setFocus();
        QTest::keySequence(field, QKeySequence::SelectAll);
        test::pasteText(field, name);
        EXPECT_LE(edited->width(), column);
        EXPECT_EQ(page()->width(), column);
        ASSERT_FALSE(reports.isEmpty());
        // The edited frame is always built from a Boolean, so the expected report is a Boolean in
        // both passes of the loop.
        EXPECT_EQ(reports.constLast(), EffectParameter(EffectParameter_Boolean(name, true)));
        reports.clear();
    }
}

// Each hostile name becomes one instance of the suite, named by hostileNameLabel.
INSTANTIATE_TEST_SUITE_P(Names,
                         EffectParameterNamesTest,
                         testing::ValuesIn(test::hostileNames()),
                         test::hostileNameLabel);

} // namespace
