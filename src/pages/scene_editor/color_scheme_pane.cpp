/*
 * Shows an effect colour scheme as a row of swatches above a collapsible panel of editors, one per
 * role. Each edit is reported as a whole new scheme through m_onChanged, and the pane's own copy
 * is left unchanged. Every shown role gets one RoleView in m_roles, holding its swatch, its editor
 * and, once its tool panel has been built, its ColorPanel; setColorScheme walks the roles and
 * pushes the new colours into those widgets. The header must be built before the edit panel,
 * because buildSwatch creates the RoleView entries that buildEditPanel fills in. The actions menu
 * loads a scheme through a dialog, or saves a copy under a new name with a write that is not
 * awaited.
 */
#include "pages/scene_editor/color_scheme_pane.h"

#include "core/detached_task.h"
#include "core/future_result.h"
#include "core/logging/logger.h"
#include "data/effect_color_extensions.h"
#include "l10n/app_localizations.h"
#include "pages/scene_editor/load_color_scheme_dialog.h"
#include "widgets/app_icon.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_label.h"
#include "widgets/app_pulldown_button.h"
#include "widgets/color_box.h"
#include "widgets/color_panel.h"
#include "widgets/floating_container.h"
#include "widgets/material_icons.h"
#include "widgets/rgb_color_editor.h"
#include "widgets/text_input_dialog.h"
#include "widgets/tool_panel_builder.h"
#include "widgets/tool_panel_controller.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

const Logger &colorSchemePaneLog()
{
    return Logger::get(QStringLiteral("kelvora.color_scheme_pane"));
}

// The load dialog's height, as a share of the window's.
constexpr double colorSchemePaneLoadDialogHeight = 0.8;
// Vertical space between editor rows.
constexpr int colorSchemePaneRowSpacing = 6;

// Every role the pane shows, in role order, with its colour; black for a missing role.
QList<std::pair<ColorRole, RgbColor>> colorSchemePaneRoles(const EffectColorScheme &scheme)
{
    // The custom role is dropped, so the pane has no swatch or editor for it.
    QList<std::pair<ColorRole, RgbColor>> colors = EffectColorSchemeHelper::colors(scheme);
    colors.removeIf([](const auto &entry) { return entry.first == ColorRole::custom; });
    return colors;
}

QCoro::Task<> writeColorSchemeToLibrary(EffectColorScheme scheme)
{
    // The scheme is taken by value, so it lives in the coroutine frame while the write is pending.
    co_await resultOf(scheme.write());
}

} // namespace

// m_colorScheme changes only in setColorScheme, so a change reported through onChanged shows only
// once the owner passes the new scheme back.
ColorSchemePane::ColorSchemePane(EffectColorScheme colorScheme,
                                 OnChanged onChanged,
                                 QWidget *toolPanelArea,
                                 ToolPanelController *toolPanelController,
                                 const QMargins &margin,
                                 QWidget *parent)
    : QWidget(parent)
    , m_colorScheme(std::move(colorScheme))
    , m_onChanged(std::move(onChanged))
    , m_toolPanelArea(toolPanelArea)
    , m_toolPanelController(toolPanelController)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // buildHeader comes first because it creates the RoleView entries that buildEditPanel looks up
    // by role.
    column->addWidget(buildHeader());
    column->addWidget(buildEditPanel());

    auto *pane = new FloatingContainer(content);
    pane->setMargin(margin);
    pane->setPadding(padding);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pane);
}

QWidget *ColorSchemePane::buildHeader()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // One swatch per shown role in role order, then a stretch that pushes the two buttons to the
    // right.
    for (const auto &[role, color] : colorSchemePaneRoles(m_colorScheme))
        row->addWidget(buildSwatch(role, color));
    row->addStretch(1);

    m_toggleButton = new AppIconButton(new AppIcon(MaterialIcons::unfoldMore));
    connect(m_toggleButton, &AppIconButton::clicked, this, &ColorSchemePane::toggleEditPanel);
    row->addWidget(m_toggleButton);
    // bind_front binds this, so each menu item calls the member on this pane.
    m_actionsButton = new AppPulldownButton(
        {{texts.loadFromLibrary(), std::bind_front(&ColorSchemePane::loadFromLibrary, this)},
         {texts.saveToLibraryAs(), std::bind_front(&ColorSchemePane::saveToLibrary, this)}});
    row->addWidget(m_actionsButton);
    return header;
}

QWidget *ColorSchemePane::buildSwatch(ColorRole role, const RgbColor &color)
{
    auto *swatchColor
        = new ColorBox(swatchSize, ColorBoxShape::circle, RgbColorConversion::toColor(color));
    auto *swatch = new AppIconButton(swatchColor);
    // The ColorPanel and editor slots start null. buildEditPanel sets the editor; the panel is set
    // only when the tool panel first builds its content.
    m_roles.append({role, swatch, swatchColor, nullptr, nullptr});
    auto *panel = new ToolPanelBuilder(
        ColorRoleLocalization::displayName(role, this),
        [this, role]() -> QWidget * {
            RoleView *view = roleView(role);
            const QList<std::pair<ColorRole, RgbColor>> colors
                = colorSchemePaneRoles(m_colorScheme);
            const auto shown = std::find_if(
                colors.cbegin(), colors.cend(), [role](const auto &e) { return e.first == role; });
            auto *colorPanel = new ColorPanel(RgbColorConversion::toColor(shown->second));
            connect(colorPanel, &ColorPanel::colorChanged, this, [this, role](const QColor &c) {
                updateColorRole(role, RgbColorConversion::fromColor(c));
            });
            // Stored so setColorScheme can update the panel; while it is null, only the swatch and
            // the editor are updated.
            view->colorPanel = colorPanel;
            return colorPanel;
        },
        swatch,
        m_toolPanelArea,
        QSizeF(colorPanelSize));
    // A swatch click asks the controller to show the tool panel tied to that swatch.
    connect(swatch, &AppIconButton::clicked, this, [this, swatch] {
        m_toolPanelController->show(swatch);
    });
    return panel;
}

QWidget *ColorSchemePane::buildEditPanel()
{
    m_editPanel = new QWidget;
    auto *column = new QVBoxLayout(m_editPanel);
    // editRowsGap above the first row sets the editors apart from the header.
    column->setContentsMargins(0, editRowsGap, 0, 0);
    column->setSpacing(colorSchemePaneRowSpacing);
    for (const auto &[role, color] : colorSchemePaneRoles(m_colorScheme)) {
        auto *editor = new RgbColorEditor(color,
                                          {this,
                                           [this, role = role](const RgbColor &edited) {
                                               updateColorRole(role, edited);
                                           }},
                                          m_toolPanelController,
                                          m_toolPanelArea);
        auto *line = new QHBoxLayout;
        line->setSpacing(0);
        line->addWidget(new AppLabel(ColorRoleLocalization::displayName(role, this)), 1);
        line->addWidget(editor);
        column->addLayout(line);
        roleView(role)->editor = editor;
    }
    // Follows the current collapsed state.
    m_editPanel->setVisible(!m_collapsed);
    return m_editPanel;
}

ColorSchemePane::RoleView *ColorSchemePane::roleView(ColorRole role)
{
    const auto found = std::find_if(
        m_roles.begin(), m_roles.end(), [role](const RoleView &view) { return view.role == role; });
    // Returns a pointer into m_roles, or null for a role that is not shown. The pointer stays
    // valid while m_roles is not appended to.
    return found == m_roles.end() ? nullptr : &*found;
}

void ColorSchemePane::setColorScheme(const EffectColorScheme &colorScheme)
{
    m_colorScheme = colorScheme;
    // Each role is looked up among the RoleView entries built at construction, and its swatch,
    // editor and any built panel get the new colour.
    for (const auto &[role, color] : colorSchemePaneRoles(m_colorScheme)) {
        RoleView *view = roleView(role);
        const QColor shown = RgbColorConversion::toColor(color);
        view->swatchColor->setColor(shown);
        if (view->colorPanel)
            view->colorPanel->setColor(shown);
        view->editor->setColor(color);
    }
}

void ColorSchemePane::toggleEditPanel()
{
    // The icon shows what a click will do: unfoldMore while collapsed, unfoldLess while open.
    m_collapsed = !m_collapsed;
    qobject_cast<AppIcon *>(m_toggleButton->child())
        ->setIcon(m_collapsed ? MaterialIcons::unfoldMore : MaterialIcons::unfoldLess);
    m_editPanel->setVisible(!m_collapsed);
}

void ColorSchemePane::updateColorRole(ColorRole role, const RgbColor &color)
{
    // A hex field reports its colour whenever it loses the focus: passing through one is no
    // change of the scene.
    quor::OrderedMap<ColorRole, RgbColor> roles = m_colorScheme.roles();
    // Example: tabbing out of a hex field that shows red reports red again; the stored colour
    // matches, so nothing is sent.
    const RgbColor *current = roles.find(role);
    if (current && *current == color)
        return;
    // insert replaces the role's colour or adds it. The new scheme goes out through m_onChanged,
    // and m_colorScheme stays as it was until setColorScheme.
    roles.insert(role, color);
    m_onChanged(m_colorScheme.copyWith({.roles = roles}));
}

void ColorSchemePane::loadFromLibrary()
{
    // The chosen scheme goes straight to the owner. The dialog is 0.8 of the window height: 600
    // for a window 750 tall.
    showLoadColorSchemeDialog(this,
                              {this,
                               [this](const EffectColorScheme &chosen) {
                                   m_onChanged(chosen);
                               }},
                              colorSchemePaneLoadDialogHeight * window()->height());
}

// A new library scheme with the colours the scene has now; the scene keeps its own scheme.
void ColorSchemePane::saveToLibrary()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    // The input dialog can outlive the pane, so the callback holds a guarded pointer and does
    // nothing once the pane is gone.
    const QPointer<ColorSchemePane> self(this);
    showTextInputDialog(
        this,
        [self](const QString &name) {
            if (!self)
                return;
            // Only the id of a freshly created scheme is used, so the library copy gets its own
            // id, apart from the scene's scheme.
            const EffectColorScheme copy(
                EffectColorScheme::create().id(), name, self->m_colorScheme.roles());
            // The write is not awaited; a failure only reaches the log.
            runDetached(writeColorSchemeToLibrary(copy),
                        colorSchemePaneLog(),
                        QStringLiteral("The colour scheme could not be saved to the library"));
        },
        texts.save(),
        texts.saveToLibraryAs(),
        {.placeholder = texts.enterANewColorSchemeName()});
}
