/*
 * Photographs the effect editor running a sample effect in English and French, inside the same
 * navigation, menu and page container the library uses. Each pass saves four shots: the running
 * preview, the error pane after a parameter switch makes the program fail, the built-in functions
 * tab and the data tab. EffectEditorSceneWindow builds the shell and waits for a first preview
 * image and an idle highlighter before any shot.
 */
#include "app_menu.h"
#include "app_services/app_navigation.h"
#include "l10n/app_localizations.h"
#include "pages/library/effect_editor.h"
#include "pages/library/effect_editor_tabs.h"
#include "pages/library/effect_parameters_pane.h"
#include "scenes.h"
#include "screenshot_writer.h"
#include "support/await.h"
#include "support/engine.h"
#include "theme/app_material.h"
#include "theme/app_theme.h"
#include "widgets/app_toggle.h"
#include "widgets/code_editor/code_editor.h"
#include "widgets/code_editor/code_highlighter.h"
#include "widgets/code_editor/code_text_edit.h"
#include "widgets/effect_parameter_editor.h"
#include "widgets/page_container.h"
#include "widgets/preview_fixture.h"

#include <QSet>
#include <QTabBar>
#include <QTest>

#include <memory>
#include <stdexcept>

namespace {

// The parameter order matters: editorAt(1) below is `mirror`. It starts false, so the source's
// mirror branch runs only after the switch is clicked.
Effect effectEditorSceneEffect()
{
    return Effect::create().copyWith({
        .name = QStringLiteral("Warm Pulse"),
        .runtime = EffectRuntime::javascript,
        .source = QStringLiteral(
            "// Every light glows with the beat, warmer on the downbeat.\n"
            "function render(light, params, colors, audio, time) {\n"
            "    const level = params.intensity * (1 - audio.beatPhase);\n"
            "    const base = audio.downbeat ? colors.primary : params.base;\n"
            "    if (params.mirror) {\n"
            "        return mirrored(base, level, light.index);\n"
            "    }\n"
            "    return scaleColor(base, level);\n"
            "}\n"),
        .parameters = QList<EffectParameter>{
            EffectParameter_Float(QStringLiteral("intensity"), 0.8, 0.0, 1.0),
            EffectParameter_Boolean(QStringLiteral("mirror"), false),
            EffectParameter_Color(
                QStringLiteral("base"),
                EffectColor_ColorReference(ColorReference(ColorRole::wash, std::nullopt))),
        },
    });
}

// The editor as the library shows it, under the shell's navigation and menu.
class EffectEditorSceneWindow final
{
public:
    EffectEditorSceneWindow()
    {
        editor = new EffectEditor(
            EffectColorScheme::create(), effectEditorSceneEffect(), [](const Effect &) {});
        auto *menu = new AppMenu(new PageContainer(editor));
        auto *navigation = new AppNavigation(menu);
        m_window
            = std::make_unique<AppMaterial>(navigation, QColor::fromRgba(AppTheme::baseBackground));
        m_window->resize(1000, 640);
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            throw std::runtime_error("the effect editor was never exposed");
        // Construction returns only once a preview strip exists with a non-null image and the
        // source highlighter is idle, so every shot starts from a drawn editor.
        test::waitUntil([&] {
            return editor->preview()->strip() && !editor->preview()->strip()->image().isNull();
        });
        test::waitUntil([&] { return editor->tabs()->sourceEditor()->highlighter()->isIdle(); });
    }

    QWidget *window() const { return m_window.get(); }

    EffectEditor *editor = nullptr;

private:
    std::unique_ptr<AppMaterial> m_window;
};

void shootEffectEditorLanguage(ScreenshotWriter &writer, const QString &language)
{
    AppLocalizations::setCurrent(QLocale(language));
    EffectEditorSceneWindow window;
    PreviewFixtureFixed *strip = window.editor->preview()->strip();
    QSet<qint64> frames;
    // The strip already had an image when the window was built, so each cache key is taken as is.
    // Five distinct keys show the preview is animating.
    test::waitUntil([&] {
        frames.insert(strip->image().cacheKey());
        return frames.size() >= 5;
    });
    writer.save(window.window(), QStringLiteral("effect_editor_running_") + language);

    // Mirroring calls a function the program lacks: the engine stops it on line 6.
    auto *mirror = window.editor->parametersPane()->editorAt(1)->findChild<AppToggle *>();
    if (!mirror)
        throw std::runtime_error("the mirror parameter has no switch");
    QTest::mouseClick(mirror, Qt::LeftButton);
    // The wait ends as soon as the error pane holds any text at all.
    test::waitUntil(
        [&] { return !window.editor->errorPane()->textEdit()->toPlainText().isEmpty(); });
    writer.save(window.window(), QStringLiteral("effect_editor_errors_") + language);

    // Tabs are switched by index on the tab bar, and posted events are delivered, so the new tab
    // is drawn before each save.
    window.editor->tabs()->tabBar()->setCurrentIndex(EffectEditorTabs::builtinFunctionsTab);
    test::deliverPostedEvents();
    writer.save(window.window(), QStringLiteral("effect_editor_builtin_functions_") + language);
    window.editor->tabs()->tabBar()->setCurrentIndex(EffectEditorTabs::dataTab);
    test::deliverPostedEvents();
    writer.save(window.window(), QStringLiteral("effect_editor_data_") + language);
}

} // namespace

void shootEffectEditor(ScreenshotWriter &writer)
{
    test::ensureBridge();
    // A reset gives both language passes the same engine state to start from.
    test::EngineControls::get().reset();
    for (const char *language : {"en", "fr"})
        shootEffectEditorLanguage(writer, QString::fromLatin1(language));
    AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
}
