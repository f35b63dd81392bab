/*
 * Tests RgbColorEditor on the shared ColorEditorFixture. A typed or dragged colour shows at once
 * and reaches the callback as one report after a pause. Editors sharing m_controller keep only one
 * colour panel open. setColor from the owner replaces a pending edit. A pending report is
 * delivered when the editor is deleted, but not while its owner is being destroyed. The last test
 * checks ColorSchemePreview's swatches.
 */
#include "color_editor_fixture.h"
#include "data/effect_color_extensions.h"
#include "widgets/app_text_box.h"
#include "widgets/color_box.h"
#include "widgets/color_panel.h"
#include "widgets/color_scheme_preview.h"
#include "widgets/hex_color_field.h"
#include "widgets/hue_wheel.h"
#include "widgets/rgb_color_editor.h"
#include "widgets/tool_panel_builder.h"

#include <gtest/gtest.h>

namespace {

// An owner with state of its own, as a page is: a report that reached it while it is being
// destroyed would touch that state after it is gone.
class Owner final : public QWidget
{
    Q_OBJECT

public:
    QList<RgbColor> *received = nullptr;
};

class RgbColorEditorTest : public test::ColorEditorFixture
{
protected:
    // Each editor gets a pair of an owner object and a lambda that appends every report to
    // m_reports. It also gets the fixture's m_controller, so all editors made here share one
    // controller.
    RgbColorEditor *editor(const RgbColor &color, QObject *owner = nullptr)
    {
        return add(new RgbColorEditor(color,
                                      {owner,
                                       [this](const RgbColor &reported) {
                                           m_reports.append(reported);
                                       }},
                                      &m_controller,
                                      page()));
    }

    void waitForReport(RgbColorEditor *editor)
    {
        // Polls until the editor holds no pending report, that is, until the pause has run out and
        // the report has been delivered.
        test::waitUntil([editor] { return !editor->hasPendingReport(); });
    }

    void typeHex(RgbColorEditor *editor, const QString &text)
    {
        // Focuses the hex field's editor with a Tab reason, types the text and then leaves the
        // field as a user would.
        QWidget *field = editor->hexField()->textBox()->editor();
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(field, text);
        leaveField();
    }

    QList<RgbColor> m_reports;
};

TEST_F(RgbColorEditorTest, ATypedColourShowsAtOnceAndIsReportedAfterThePause)
{
    RgbColorEditor *rgb = editor(RgbColor(1, 2, 3));
    EXPECT_EQ(rgb->hexField()->width(), RgbColorEditor::hexFieldWidth);
    EXPECT_EQ(rgb->swatch()->size(), QSize(20, 20));
    typeHex(rgb, QStringLiteral("ff8000"));
    EXPECT_EQ(rgb->swatch()->color(), QColor(255, 128, 0));
    // The swatch already shows the typed colour while the report waits for the pause.
    EXPECT_TRUE(m_reports.isEmpty());
    ASSERT_TRUE(rgb->hasPendingReport());
    waitForReport(rgb);
    EXPECT_EQ(m_reports, QList<RgbColor>{RgbColor(255, 128, 0)});

    // Passing through the field, or typing the colour it shows, is no change.
    typeHex(rgb, QString());
    // "FF8000" equals the text the field already shows, ignoring case, so nothing new is pending.
    typeHex(rgb, QStringLiteral("FF8000"));
    EXPECT_FALSE(rgb->hasPendingReport());
    EXPECT_EQ(m_reports.size(), 1);
}

TEST_F(RgbColorEditorTest, ADragOnThePanelIsReportedOnceWithTheLastColour)
{
    RgbColorEditor *rgb = editor(RgbColor(255, 255, 255));
    test::tap(rgb->swatch());
    ASSERT_TRUE(rgb->toolPanel()->isPanelShown());
    ASSERT_NE(rgb->colorPanel(), nullptr);
    EXPECT_EQ(rgb->toolPanel()->panel()->size(), QSize(200, 250));
    HueWheel *wheel = rgb->colorPanel()->wheel();
    const QPointF centre = QRectF(wheel->rect()).center();
    // rim is the horizontal distance from the wheel's centre to pointOf for the given colour. The
    // drag goes from the centre up by rim and then to the right by rim, ending on red.
    const qreal rim = wheel->pointOf({0, 1, 1, 1}).x() - centre.x();
    test::drag(wheel, {centre, centre + QPointF(0, -rim), centre + QPointF(rim, 0)});
    // Shown at once everywhere, reported once.
    EXPECT_EQ(rgb->color(), RgbColor(255, 0, 0));
    EXPECT_EQ(rgb->hexField()->text(), QStringLiteral("FF0000"));
    waitForReport(rgb);
    EXPECT_EQ(m_reports, QList<RgbColor>{RgbColor(255, 0, 0)});
}

TEST_F(RgbColorEditorTest, EditorsSharingAControllerKeepOnePanelOpen)
{
    RgbColorEditor *first = editor(RgbColor(1, 1, 1));
    RgbColorEditor *second = editor(RgbColor(2, 2, 2));
    test::tap(first->swatch());
    EXPECT_TRUE(first->toolPanel()->isPanelShown());
    test::tap(second->swatch());
    EXPECT_FALSE(first->toolPanel()->isPanelShown());
    EXPECT_TRUE(second->toolPanel()->isPanelShown());
}

TEST_F(RgbColorEditorTest, TheOwnersColourReplacesTheEditedOneAndAWaitingReportCarriesIt)
{
    RgbColorEditor *rgb = editor(RgbColor(1, 2, 3));
    typeHex(rgb, QStringLiteral("abcdef"));
    // Setting the colour the editor was made with is no change, so the typed colour stays.
    rgb->setColor(RgbColor(1, 2, 3));
    EXPECT_EQ(rgb->color(), RgbColor(0xAB, 0xCD, 0xEF)) << "equal to the colour given last";
    // A different colour replaces the edit in the field, and the waiting report then carries it
    // rather than the typed one.
    rgb->setColor(RgbColor(9, 9, 9));
    EXPECT_EQ(rgb->hexField()->text(), QStringLiteral("090909"));
    waitForReport(rgb);
    EXPECT_EQ(m_reports, QList<RgbColor>{RgbColor(9, 9, 9)});
}

TEST_F(RgbColorEditorTest, AWaitingReportIsDeliveredOnceWhenTheEditorGoes)
{
    RgbColorEditor *rgb = editor(RgbColor(1, 2, 3));
    test::tap(rgb->swatch());
    typeHex(rgb, QStringLiteral("123456"));
    ASSERT_TRUE(rgb->hasPendingReport());
    // Deleting the editor delivers the waiting report at once. Running posted events afterwards
    // must add no second report.
    delete rgb;
    EXPECT_EQ(m_reports, QList<RgbColor>{RgbColor(0x12, 0x34, 0x56)});
    test::deliverPostedEvents();
    EXPECT_EQ(m_reports.size(), 1);
}

TEST_F(RgbColorEditorTest, AWaitingReportNeverReachesAnOwnerBeingDestroyed)
{
    // The owner is both the report's owner and the editor's parent, so deleting it destroys the
    // editor while the owner is going.
    auto *owner = new Owner;
    m_column->addWidget(owner);
    auto *rgb = new RgbColorEditor(RgbColor(1, 2, 3),
                                   {owner,
                                    [this](const RgbColor &c) {
                                        m_reports.append(c);
                                    }},
                                   &m_controller,
                                   page(),
                                   owner);
    rgb->show();
    typeHex(rgb, QStringLiteral("654321"));
    ASSERT_TRUE(rgb->hasPendingReport());
    delete owner;
    EXPECT_TRUE(m_reports.isEmpty());
}

TEST(ColorSchemePreviewTest, SixRoundSwatchesInRoleOrderWithoutCustom)
{
    quor::OrderedMap<ColorRole, RgbColor> roles;
    roles.insert(ColorRole::custom, RgbColor(9, 9, 9));
    roles.insert(ColorRole::wash, RgbColor(1, 2, 3));
    roles.insert(ColorRole::primary, RgbColor(200, 0, 0));
    // Roles custom, wash and primary are given. The preview expects primary first, wash sixth, any
    // missing role black, and no swatch for custom.
    ColorSchemePreview preview(EffectColorScheme(QStringLiteral("s"), QStringLiteral("S"), roles));
    ASSERT_EQ(preview.swatches().size(), 6);
    EXPECT_EQ(preview.swatches()[0]->color(), QColor(200, 0, 0));
    EXPECT_EQ(preview.swatches()[1]->color(), QColor(0, 0, 0)) << "a missing role is black";
    EXPECT_EQ(preview.swatches()[5]->color(), QColor(1, 2, 3));
    for (ColorBox *swatch : preview.swatches()) {
        EXPECT_EQ(swatch->shape(), ColorBoxShape::circle);
        EXPECT_EQ(swatch->boxSize(), 15);
    }
    // Each of the six swatches takes 19 pixels, 4 more than its 15-pixel box.
    EXPECT_EQ(preview.sizeHint(), QSize(6 * 19, 19));
}

} // namespace

#include "rgb_color_editor_test.moc"
