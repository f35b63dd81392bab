/*
 * Exercises the widget that edits one effect colour and the panel of modified-reference swatches
 * it opens for real roles. The colour is either a fixed RGB value or a reference to a scheme role
 * with an optional modifier. Fixture tests build the editor through editor(), which passes a fixed
 * scheme, the fixture's controller and page, and a callback that appends each report to m_reports.
 * Role changes and wheel drags are expected to report only after a pause, seen by waiting for
 * hasPendingReport to clear, while swatch taps report at once and deleting the editor delivers a
 * waiting report exactly once. The remaining tests build ColorReferencePanel directly to check its
 * candidate rows and which swatch it selects.
 */
#include "color_editor_fixture.h"
#include "data/effect_color_extensions.h"
#include "support/engine.h"
#include "widgets/app_drop_down.h"
#include "widgets/app_icon_button.h"
#include "widgets/color_box.h"
#include "widgets/color_panel.h"
#include "widgets/color_reference_panel.h"
#include "widgets/effect_color_editor.h"
#include "widgets/hsv_color.h"
#include "widgets/hue_wheel.h"
#include "widgets/selectable_color_box.h"
#include "widgets/tool_panel_builder.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

namespace {

// Four roles with distinct colours; tertiary is left out, so references to it resolve to black in
// the selection tests below.
EffectColorScheme scheme()
{
    quor::OrderedMap<ColorRole, RgbColor> roles;
    roles.insert(ColorRole::primary, RgbColor(255, 59, 48));
    roles.insert(ColorRole::secondary, RgbColor(255, 149, 0));
    roles.insert(ColorRole::wash, RgbColor(10, 132, 255));
    // Fully saturated already.
    roles.insert(ColorRole::spot, RgbColor(255, 0, 0));
    return EffectColorScheme(QStringLiteral("s"), QStringLiteral("S"), roles);
}

// Without a modifier this is the bare role, which is what the editor reports after a plain role
// choice.
EffectColor reference(ColorRole role, std::optional<ColorModifier> modifier = std::nullopt)
{
    return EffectColor_ColorReference(ColorReference(role, modifier));
}

class EffectColorEditorTest : public test::ColorEditorFixture
{
protected:
    void SetUp() override
    {
        test::ensureBridge();
        ColorEditorFixture::SetUp();
    }

    // Every report, delayed or immediate, lands in m_reports so tests can check both its value and
    // how many arrived.
    EffectColorEditor *editor(const EffectColor &color)
    {
        return add(new EffectColorEditor(
            scheme(),
            color,
            [this](const EffectColor &c) { m_reports.append(c); },
            &m_controller,
            page()));
    }

    static void chooseRole(EffectColorEditor *editor, ColorRole role)
    {
        // The menu has to be open before its entries are clicked, and entries are indexed by the
        // role's integer value, so this relies on the menu listing roles in ColorRole order.
        editor->roleChooser()->toggleMenu();
        QTest::mouseClick(editor->roleChooser()->menuEntries().at(int(role)), Qt::LeftButton);
    }

    static void waitForReport(EffectColorEditor *editor)
    {
        // Returns once the delayed report has left; the value itself arrives through the callback
        // set up in editor().
        test::waitUntil([editor] { return !editor->hasPendingReport(); });
    }

    QList<EffectColor> m_reports;
};

TEST_F(EffectColorEditorTest, AFixedColourAndAReferenceShowTheirRolePreviewAndPanel)
{
    // A fixed colour and a reference to the custom role are expected to look alike: custom in the
    // chooser, a square preview and the plain colour panel. A real role gets a round preview and
    // the taller reference panel titled Modified Color.
    const struct
    {
        const char *name;
        EffectColor color;
        ColorRole shownRole;
        ColorBoxShape previewShape;
        qreal previewSize;
        QString title;
        QSize panelSize;
    } cases[] = {
        {"fixed",
         EffectColor_RgbColor(RgbColor(1, 2, 3)),
         ColorRole::custom,
         ColorBoxShape::square,
         9,
         QStringLiteral("Color"),
         QSize(200, 250)},
        {"custom role",
         reference(ColorRole::custom),
         ColorRole::custom,
         ColorBoxShape::square,
         9,
         QStringLiteral("Color"),
         QSize(200, 250)},
        {"wash",
         reference(ColorRole::wash),
         ColorRole::wash,
         ColorBoxShape::circle,
         8,
         QStringLiteral("Modified Color"),
         QSize(170, 290)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EffectColorEditor *effect = editor(c.color);
        EXPECT_EQ(effect->roleChooser()->selection(), QVariant(int(c.shownRole)));
        ASSERT_NE(effect->preview(), nullptr);
        EXPECT_EQ(effect->preview()->shape(), c.previewShape);
        EXPECT_EQ(effect->preview()->boxSize(), c.previewSize);
        // The preview shows the colour resolved through the scheme, so a reference and its
        // resolved RGB value must agree.
        EXPECT_EQ(effect->preview()->color(), EffectColorConversion::toColor(c.color, scheme()));
        test::tap(effect->editButton());
        ASSERT_TRUE(effect->toolPanel()->isPanelShown());
        EXPECT_EQ(effect->toolPanel()->title(), c.title);
        EXPECT_EQ(effect->toolPanel()->panel()->size(), c.panelSize);
        // Nothing was edited, so deleting each case's editor must not produce a report.
        delete effect;
    }
    EXPECT_TRUE(m_reports.isEmpty());
}

TEST_F(EffectColorEditorTest, ChoosingARoleIsReportedAfterThePause)
{
    EffectColorEditor *effect = editor(reference(ColorRole::wash, ColorModifier(0, 0.2, 30)));
    // Switching a modified wash to custom freezes its resolved colour as a fixed RGB value; the
    // editor holds the new value at once but the report waits for the pause.
    chooseRole(effect, ColorRole::custom);
    EXPECT_EQ(effect->color(), EffectColor(EffectColor_RgbColor(RgbColor(158, 158, 158))));
    EXPECT_TRUE(m_reports.isEmpty());
    waitForReport(effect);
    EXPECT_EQ(m_reports, QList<EffectColor>{EffectColor_RgbColor(RgbColor(158, 158, 158))});

    // Choosing a real role drops the earlier modifier, so the reference is bare and the panel
    // selects the none swatch.
    chooseRole(effect, ColorRole::primary);
    waitForReport(effect);
    EXPECT_EQ(m_reports.last(), reference(ColorRole::primary));
    test::tap(effect->editButton());
    ASSERT_NE(effect->referencePanel(), nullptr);
    EXPECT_EQ(effect->referencePanel()->selectedSwatch(), ModiferSwatch::none);
}

TEST_F(EffectColorEditorTest, AColourPickedInThePanelIsReportedOnceAsAFixedColour)
{
    EffectColorEditor *effect = editor(reference(ColorRole::custom));
    test::tap(effect->editButton());
    HueWheel *wheel = effect->colorPanel()->wheel();
    const QPointF centre = QRectF(wheel->rect()).center();
    // Three moves of one drag must still yield a single report after the pause, and it carries the
    // editor's current colour, now a fixed RGB value even though the editor started on a
    // reference.
    test::drag(wheel, {centre + QPointF(10, 0), centre + QPointF(20, -5), centre + QPointF(0, -1)});
    waitForReport(effect);
    ASSERT_EQ(m_reports.size(), 1);
    EXPECT_EQ(m_reports[0], effect->color());
    EXPECT_TRUE(effect->color().is<EffectColor_RgbColor>());
}

TEST_F(EffectColorEditorTest, ASwatchOfTheReferencePanelIsReportedAtOnce)
{
    EffectColorEditor *effect = editor(reference(ColorRole::wash));
    test::tap(effect->editButton());
    ColorReferencePanel *panel = effect->referencePanel();
    ASSERT_NE(panel, nullptr);
    // The candidate is read before the tap so the report can be compared with exactly what that
    // swatch stands for.
    const ColorReference chosen = panel->candidates(ModiferSwatch::complementary)[2];
    test::tap(panel->swatch(ModiferSwatch::complementary, 2));
    EXPECT_EQ(m_reports, QList<EffectColor>{EffectColor_ColorReference(chosen)});
    // Unlike role changes and drags, a swatch tap leaves nothing waiting.
    EXPECT_FALSE(effect->hasPendingReport());
    EXPECT_EQ(panel->selectedSwatch(), ModiferSwatch::complementary);
    EXPECT_EQ(panel->selectedIndex(), 2);
    EXPECT_TRUE(panel->swatch(ModiferSwatch::complementary, 2)->isSelected());
}

TEST_F(EffectColorEditorTest, AWaitingReportIsDeliveredOnceWhenTheEditorGoes)
{
    EffectColorEditor *effect = editor(reference(ColorRole::wash));
    chooseRole(effect, ColorRole::secondary);
    ASSERT_TRUE(effect->hasPendingReport());
    // Deleting the editor delivers the waiting report synchronously, and the later event delivery
    // shows no second copy was still queued.
    delete effect;
    EXPECT_EQ(m_reports, QList<EffectColor>{reference(ColorRole::secondary)});
    test::deliverPostedEvents();
    EXPECT_EQ(m_reports.size(), 1);
}

TEST(ColorReferencePanel, RowsOffsetTheSaturationFromTheRoleColour)
{
    test::ensureBridge();
    // Spot is pure red, saturation 1: the offsets run from -0.8 to 0.
    const ColorReference spot(ColorRole::spot, ColorModifier(0.25, std::nullopt, std::nullopt));
    ColorReferencePanel panel(scheme(), spot, {});
    const QList<std::pair<ModiferSwatch, double>> rows = {{ModiferSwatch::saturation, 0},
                                                          {ModiferSwatch::complementary, 180},
                                                          {ModiferSwatch::triad1, 120},
                                                          {ModiferSwatch::triad2, -120}};
    for (const auto &[group, hue] : rows) {
        const QList<ColorReference> candidates = panel.candidates(group);
        ASSERT_EQ(candidates.size(), 6);
        for (int i = 0; i < 6; ++i) {
            const ColorModifier &modifier = *candidates[i].modifier();
            EXPECT_EQ(candidates[i].role(), ColorRole::spot);
            EXPECT_EQ(modifier.firstShift(), 0.25) << "carried over";
            // Each row has six steps of 0.16, so for i = 3 the shift is -0.8 + 0.48 = -0.32; for a
            // role of saturation 1 that spans absolute saturations 0.2 to 1.0.
            EXPECT_NEAR(*modifier.saturationShift(), -0.8 + 0.16 * i, 1e-9);
            EXPECT_EQ(modifier.hueShift(), hue);
        }
    }
}

TEST(ColorReferencePanel, TheClosestSwatchIsSelectedFirstVisitedWinningTies)
{
    test::ensureBridge();
    const auto select = [](const ColorReference &reference) {
        ColorReferencePanel panel(scheme(), reference, {});
        return std::pair(panel.selectedSwatch(), panel.selectedIndex());
    };
    EXPECT_EQ(select(ColorReference(ColorRole::wash, std::nullopt)),
              std::pair(ModiferSwatch::none, 0));
    // Exactly a saturation swatch of wash.
    const double washSaturation = HsvColor::fromColor(QColor(10, 132, 255)).saturation;
    // By the row formula above, swatch i targets saturation 0.2 + 0.16 * i, so a shift that lands
    // on 0.52 is swatch 2 whatever wash's own saturation is.
    EXPECT_EQ(select(ColorReference(ColorRole::wash,
                                    ColorModifier(std::nullopt, 0.52 - washSaturation, 0))),
              std::pair(ModiferSwatch::saturation, 2));
    // Hues are compared without wrapping: primary shifted to 10 degrees is 340 degrees from the
    // saturation swatches at 350 and nearest to triad1's 110.
    quor::OrderedMap<ColorRole, RgbColor> roles;
    roles.insert(ColorRole::primary, RgbColor(255, 0, 43));
    // A one-role scheme is built here so primary's hue lies near the wrap point, which the
    // unwrapped comparison needs to show.
    ColorReferencePanel shifted(
        EffectColorScheme(QStringLiteral("h"), QStringLiteral("H"), roles),
        ColorReference(ColorRole::primary, ColorModifier(std::nullopt, 0, 20)),
        {});
    EXPECT_EQ(shifted.selectedSwatch(), ModiferSwatch::triad1);
    // The scheme lacks tertiary, which is black then: every swatch resolves to black, and the
    // first visited, triad2's first, wins.
    EXPECT_EQ(select(ColorReference(ColorRole::tertiary, ColorModifier(std::nullopt, 0.2, 0))),
              std::pair(ModiferSwatch::triad2, 0));
}

TEST(ColorReferencePanel, AReferenceHandedBackRecomputesTheSelection)
{
    test::ensureBridge();
    QList<ColorReference> chosen;
    ColorReferencePanel panel(scheme(),
                              ColorReference(ColorRole::tertiary, std::nullopt),
                              [&](const ColorReference &reference) { chosen.append(reference); });
    // Tapping swatch 0 of the saturation row selects it and reports its reference through the
    // callback.
    test::tap(panel.swatch(ModiferSwatch::saturation, 0));
    EXPECT_EQ(panel.selectedSwatch(), ModiferSwatch::saturation);
    ASSERT_EQ(chosen.size(), 1);
    // Handing the reported reference back recomputes the selection from colours rather than
    // keeping the tapped swatch.
    panel.setColorReference(chosen[0]);
    // Every swatch of black is black; triad2's first is visited first.
    EXPECT_EQ(panel.selectedSwatch(), ModiferSwatch::triad2);
    EXPECT_EQ(panel.selectedIndex(), 0);
    test::tap(panel.swatch(ModiferSwatch::none, 0));
    EXPECT_EQ(chosen.last(), ColorReference(ColorRole::tertiary, std::nullopt));
    EXPECT_EQ(panel.selectedSwatch(), ModiferSwatch::none);
}

} // namespace
