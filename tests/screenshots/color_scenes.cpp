/*
 * Photographs the colour widgets and the effect-parameter editors in English and French. Each
 * scene places its widget in a page window built by page() and uses a ToolPanelController local to
 * that scene. Where the scene needs a tool panel, the controller opens it at the widget's anchor.
 * Each window is saved under a name ending in the language. shootColors starts the engine bridge
 * once before both passes and restores English afterwards.
 */
#include "l10n/app_localizations.h"
#include "scenes.h"
#include "screenshot_writer.h"
#include "support/engine.h"
#include "theme/app_material.h"
#include "theme/app_theme.h"
#include "widgets/app_icon_button.h"
#include "widgets/color_box.h"
#include "widgets/color_panel.h"
#include "widgets/effect_color_editor.h"
#include "widgets/effect_parameter_editor.h"
#include "widgets/rgb_color_editor.h"
#include "widgets/tool_panel_controller.h"

#include <QVBoxLayout>

#include <memory>

namespace {

// A page whose whole area confines the tool panels, with `content` at its top left.
std::unique_ptr<AppMaterial> page(QWidget *content, QSize size)
{
    // `inner` owns the layout. The stretch added below `content` keeps the content at its natural
    // height instead of spreading it over the page.
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(20, 20, 20, 20);
    column->addWidget(content, 0, Qt::AlignLeft | Qt::AlignTop);
    column->addStretch(1);
    auto window = std::make_unique<AppMaterial>(inner, QColor::fromRgba(AppTheme::baseBackground));
    window->resize(size);
    window->show();
    return window;
}

// One parameter of each kind the editor list shows: a boolean, an integer limited to 1 to 12, a
// float from 0 to 1, a single colour, and a two-colour palette mixing a role reference with a
// fixed RGB colour.
QList<EffectParameter> parameters()
{
    return {
        EffectParameter_Boolean(QStringLiteral("Mirror"), true),
        EffectParameter_Integer(QStringLiteral("Segments"), 4, 1, 12),
        EffectParameter_Float(QStringLiteral("Speed"), 0.35, 0.0, 1.0),
        EffectParameter_Color(
            QStringLiteral("Base"),
            EffectColor_ColorReference(ColorReference(ColorRole::wash, std::nullopt))),
        EffectParameter_Palette(
            QStringLiteral("Palette"),
            {EffectColor_ColorReference(ColorReference(ColorRole::primary, std::nullopt)),
             EffectColor_RgbColor(RgbColor(40, 200, 120))}),
    };
}

void shootParameterList(ScreenshotWriter &writer, const QString &language, bool editMode)
{
    ToolPanelController controller;
    auto *list = new QWidget;
    list->setFixedWidth(320);
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    const EffectColorScheme scheme = EffectColorScheme::create();
    for (const EffectParameter &parameter : parameters()) {
        // Only edit mode passes a remove callback, a no-op here. The values shot leaves it
        // default-constructed, which is the one difference between the two shots.
        EffectParameterEditor::OnRemove onRemove;
        if (editMode)
            onRemove = [] {
            };
        column->addWidget(new EffectParameterEditor(
            scheme, parameter, [](const EffectParameter &) {}, &controller, list, onRemove));
    }
    // The page is built after every editor is in the list, so the window is shown with its content
    // complete.
    const auto window = page(list, QSize(380, 560));
    writer.save(window.get(),
                QStringLiteral("parameter_list_%1_%2")
                    .arg(editMode ? QStringLiteral("edit") : QStringLiteral("values"), language));
}

void shootLanguage(ScreenshotWriter &writer, const QString &language)
{
    AppLocalizations::setCurrent(QLocale(language));
    {
        auto *panel = new ColorPanel(QColor(64, 160, 220));
        panel->setFixedSize(200, 215);
        const auto window = page(panel, QSize(240, 255));
        writer.save(window.get(), QStringLiteral("color_panel_") + language);
    }
    {
        ToolPanelController controller;
        auto *host = new QWidget;
        auto *column = new QVBoxLayout(host);
        column->setContentsMargins(0, 0, 0, 0);
        const auto window = page(host, QSize(360, 340));
        // page() has already shown the window with an empty host here. The editor is added
        // afterwards, and show() runs again before the tool panel is opened at the editor's
        // swatch.
        auto *editor = new RgbColorEditor(
            RgbColor(230, 90, 40), [](const RgbColor &) {}, &controller, window.get());
        column->addWidget(editor);
        window->show();
        controller.show(editor->swatch());
        writer.save(window.get(), QStringLiteral("rgb_color_editor_") + language);
    }
    {
        ToolPanelController controller;
        auto *host = new QWidget;
        host->setFixedWidth(260);
        auto *column = new QVBoxLayout(host);
        column->setContentsMargins(0, 0, 0, 0);
        const auto window = page(host, QSize(320, 380));
        // Unlike the plain wash reference in parameters(), this reference carries a ColorModifier
        // for the editor to display.
        const ColorReference reference(ColorRole::wash, ColorModifier(std::nullopt, -0.3, 180));
        auto *editor = new EffectColorEditor(
            EffectColorScheme::create(),
            EffectColor_ColorReference(reference),
            [](const EffectColor &) {},
            &controller,
            window.get());
        column->addWidget(editor);
        window->show();
        controller.show(editor->editButton());
        writer.save(window.get(), QStringLiteral("effect_color_editor_") + language);
    }
    // Edit mode first, then values. Each call builds its own controller and window, so the two
    // shots share no state.
    shootParameterList(writer, language, true);
    shootParameterList(writer, language, false);
}

} // namespace

void shootColors(ScreenshotWriter &writer)
{
    test::ensureBridge();
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("fr")})
        shootLanguage(writer, language);
    // Once both passes have run, the language is put back to English.
    AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
}
