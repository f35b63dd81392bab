/*
 * Edits an effect colour with a role drop-down, a preview swatch and a tool panel, and keeps two
 * copies of the colour. m_widgetColor is the one the owner gave last; m_color is the one being
 * edited and reported. Each edit (a role pick, a colour-panel change or a reference choice) sets
 * m_color and calls refresh. Refresh syncs the drop-down selection, the preview and the panel, and
 * rebuilds the panel only when the editing mode flips between RGB and reference. Role and RGB
 * edits restart the deferred report, which hands the owner m_color when it fires.
 */
#include "widgets/effect_color_editor.h"

#include "data/effect_color_extensions.h"
#include "l10n/app_localizations.h"
#include "widgets/app_drop_down.h"
#include "widgets/app_icon.h"
#include "widgets/app_icon_button.h"
#include "widgets/color_box.h"
#include "widgets/color_panel.h"
#include "widgets/color_reference_panel.h"
#include "widgets/deferred_report.h"
#include "widgets/material_icons.h"
#include "widgets/tool_panel_builder.h"
#include "widgets/tool_panel_controller.h"

#include <QHBoxLayout>

namespace {

// Custom shows as a square swatch one pixel larger than the round role swatches.
constexpr int customSwatchSize = 9;
constexpr int roleSwatchSize = 8;
constexpr int previewGap = 8;

// Only a colour reference carries a role; an RGB colour yields none, which callers treat like the
// custom role.
std::optional<ColorRole> roleOf(const EffectColor &color)
{
    if (color.is<EffectColor_ColorReference>())
        return color.as<EffectColor_ColorReference>().field0().role();
    return std::nullopt;
}

// The shape matters beyond looks: refresh compares the preview's shape with the mode to decide
// whether the preview can be kept.
ColorBox *swatch(bool custom, const QColor &color)
{
    return custom ? new ColorBox(customSwatchSize, ColorBoxShape::square, color)
                  : new ColorBox(roleSwatchSize, ColorBoxShape::circle, color);
}

} // namespace

// Both colour copies start equal. The report callback reads m_color when it fires, so it carries
// the latest edit rather than the one that started the delay.
EffectColorEditor::EffectColorEditor(const EffectColorScheme &colorScheme,
                                     const EffectColor &color,
                                     OnChanged onChanged,
                                     ToolPanelController *toolPanelController,
                                     QWidget *toolPanelArea,
                                     QWidget *parent)
    : QWidget(parent)
    , m_colorScheme(colorScheme)
    , m_widgetColor(color)
    , m_color(color)
    , m_onChanged(std::move(onChanged))
    , m_toolPanelController(toolPanelController)
    , m_toolPanelArea(toolPanelArea)
    , m_roleChooser(new AppDropDown)
    , m_report(new DeferredReport(
          reportDelay, [this] { m_onChanged(m_color); }, this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_roleChooser->setFillWidth(true);
    row->addWidget(m_roleChooser, 1);
    // An invalid value is ignored; a valid one is the role's int, matching the values
    // rebuildRoleItems gives the items.
    connect(m_roleChooser, &AppDropDown::selected, this, [this](const QVariant &value) {
        if (value.isValid())
            onRoleChanged(static_cast<ColorRole>(value.toInt()));
    });
    // The items must exist before refresh selects the current role among them. Refresh also builds
    // the first preview and tool panel, since both start null.
    rebuildRoleItems();
    refresh();
}

EffectColorEditor::~EffectColorEditor()
{
    // A report still waiting is delivered here, so an edit made just before the editor goes still
    // reaches the owner.
    m_report->flush();
}

ColorPanel *EffectColorEditor::colorPanel() const
{
    return m_colorPanel;
}

ColorReferencePanel *EffectColorEditor::referencePanel() const
{
    return m_referencePanel;
}

ColorBox *EffectColorEditor::preview() const
{
    return m_preview;
}

bool EffectColorEditor::hasPendingReport() const
{
    return m_report->isPending();
}

bool EffectColorEditor::editsRgb() const
{
    // An RGB colour (no role) and a reference to the custom role both use the colour panel; any
    // other role uses the reference panel.
    const std::optional<ColorRole> role = roleOf(m_color);
    return !role || *role == ColorRole::custom;
}

QColor EffectColorEditor::displayColor() const
{
    return EffectColorConversion::toColor(m_color, m_colorScheme);
}

void EffectColorEditor::setColor(const EffectColor &color)
{
    // The comparison is with the owner's last colour, not m_color, so the owner repeating an old
    // value leaves edits made here since untouched.
    if (color == m_widgetColor)
        return;
    m_widgetColor = color;
    // Replacing m_color means a report still waiting will carry this colour.
    m_color = color;
    refresh();
}

void EffectColorEditor::setColorScheme(const EffectColorScheme &colorScheme)
{
    if (colorScheme == m_colorScheme)
        return;
    m_colorScheme = colorScheme;
    // Role swatches show the scheme's colours, so the items are rebuilt; an open reference panel
    // gets the new scheme too.
    rebuildRoleItems();
    if (m_referencePanel)
        m_referencePanel->setColorScheme(colorScheme);
    refresh();
}

void EffectColorEditor::rebuildRoleItems()
{
    QList<AppDropDownItem> items;
    for (const auto &[role, color] : EffectColorSchemeHelper::colors(m_colorScheme)) {
        // The custom item shows the fixed grey rather than whatever colour the scheme lists for
        // custom.
        const bool custom = role == ColorRole::custom;
        const QColor shown = custom ? RgbColorConversion::toColor(customGrey())
                                    : RgbColorConversion::toColor(color);
        items.append({.value = int(role),
                      .label = ColorRoleLocalization::displayName(role, this),
                      .labelWidget = {},
                      .trailing = [custom, shown] {
                          return swatch(custom, shown);
                      }});
    }
    m_roleChooser->setItems(items);
}

void EffectColorEditor::refresh()
{
    // An RGB colour selects the custom item.
    m_roleChooser->setSelection(int(roleOf(m_color).value_or(ColorRole::custom)));
    const bool rgb = editsRgb();
    const QColor shown = displayColor();
    // The preview is kept only while its shape fits the mode, square for RGB and circle for roles;
    // switching from a role to custom, for example, builds a new one.
    if (m_preview && (m_preview->shape() == ColorBoxShape::square) == rgb) {
        m_preview->setColor(shown);
    } else {
        // The same preview stands beside the label with the menu open and closed.
        const auto preview = [this, rgb, shown] {
            auto *box = new QWidget;
            auto *row = new QHBoxLayout(box);
            row->setContentsMargins(0, 0, previewGap, 0);
            row->setSpacing(0);
            ColorBox *colorBox = swatch(rgb, shown);
            row->addWidget(colorBox);
            // Each call of the factory points m_preview at the newest box; the QPointer turns null
            // if that box is destroyed.
            m_preview = colorBox;
            return box;
        };
        m_roleChooser->setOpenIcon(preview);
        m_roleChooser->setClosedIcon(preview);
    }
    // The panel is built the first time and rebuilt when the mode flips. A rebuilt panel reads the
    // current colour itself, so the updates below are skipped.
    if (!m_toolPanel || m_panelEditsRgb != rgb) {
        rebuildToolPanel();
        return;
    }
    if (m_colorPanel)
        m_colorPanel->setColor(shown);
    // The cast is reached only in reference mode, where roleOf found a role and m_color therefore
    // holds a reference.
    if (m_referencePanel && !rgb)
        m_referencePanel->setColorReference(m_color.as<EffectColor_ColorReference>().field0());
}

void EffectColorEditor::rebuildToolPanel()
{
    // The old panel goes before the new one is built. m_panelEditsRgb records the mode that
    // refresh compares against.
    delete m_toolPanel;
    m_panelEditsRgb = editsRgb();
    const AppLocalizations &texts = AppLocalizations::of(this);
    ToolPanelBuilder::ContentBuilder content;
    if (m_panelEditsRgb) {
        // The builder calls this when it needs the contents, so the panel starts from the colour
        // current at that time. The QPointer clears when the panel goes.
        content = [this]() -> QWidget * {
            auto *panel = new ColorPanel(displayColor());
            connect(panel, &ColorPanel::colorChanged, this, &EffectColorEditor::onColorChanged);
            m_colorPanel = panel;
            return panel;
        };
    } else {
        content = [this]() -> QWidget * {
            auto *panel = new ColorReferencePanel(
                m_colorScheme,
                m_color.as<EffectColor_ColorReference>().field0(),
                [this](const ColorReference &reference) { onReferenceChosen(reference); });
            m_referencePanel = panel;
            return panel;
        };
    }
    // Each rebuild makes a new edit button and hands it to the builder along with the title,
    // contents and size for the mode.
    m_editButton = new AppIconButton(new AppIcon(MaterialIcons::edit));
    connect(m_editButton, &AppIconButton::clicked, this, &EffectColorEditor::showPanel);
    m_toolPanel
        = new ToolPanelBuilder(m_panelEditsRgb ? texts.color() : texts.modifiedColor(),
                               content,
                               m_editButton,
                               m_toolPanelArea,
                               QSizeF(m_panelEditsRgb ? colorPanelSize : referencePanelSize));
    layout()->addWidget(m_toolPanel);
}

void EffectColorEditor::showPanel()
{
    // A controller is told which edit button asked and decides how the panel opens; without one
    // the panel opens itself.
    if (m_toolPanelController)
        m_toolPanelController->show(m_editButton);
    else
        m_toolPanel->showPanel();
}

void EffectColorEditor::onRoleChanged(ColorRole role)
{
    // Choosing custom starts from the grey; a role starts as a plain reference whose second field
    // is empty.
    if (role == ColorRole::custom)
        m_color = EffectColor_RgbColor(customGrey());
    else
        m_color = EffectColor_ColorReference(ColorReference(role, std::nullopt));
    refresh();
    // Restarting the delay merges rapid changes: only the colour standing 200 ms after the last
    // change is reported.
    m_report->restart();
}

void EffectColorEditor::onColorChanged(const QColor &color)
{
    // The panel's QColor is converted back into an effect colour before the mode is worked out
    // again.
    m_color = EffectColorConversion::fromColor(color);
    refresh();
    m_report->restart();
}

void EffectColorEditor::onReferenceChosen(const ColorReference &reference)
{
    m_color = EffectColor_ColorReference(reference);
    refresh();
    // The owner hears this at once; a report still waiting will later send the same m_color again.
    m_onChanged(m_color);
}
