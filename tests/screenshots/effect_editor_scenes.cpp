#include "app_menu.h"
#include "app_navigation.h"
#include "l10n/app_localizations.h"
#include "pages/library/effect_editor.h"
#include "pages/library/effect_editor_tabs.h"
#include "scenes.h"
#include "screenshot_writer.h"
#include "support/await.h"
#include "support/engine.h"
#include "theme/app_material.h"
#include "theme/app_theme.h"
#include "widgets/code_editor/code_editor.h"
#include "widgets/code_editor/code_highlighter.h"
#include "widgets/code_editor/code_text_edit.h"
#include "widgets/page_container.h"
#include "widgets/preview_fixture.h"

#include <QTabBar>
#include <QTest>

#include <memory>
#include <stdexcept>

namespace {

constexpr char effectEditorScenesErrorStream[] = "effect__create_effect_error_stream";

Effect screenshotEffect()
{
    return Effect::create().copyWith({
        .name = QStringLiteral("Warm Pulse"),
        .runtime = EffectRuntime::javascript,
        .source = QStringLiteral(
            "// Every light glows with the beat, warmer on the downbeat.\n"
            "function light(data) {\n"
            "    const level = data.signal.beat * data.parameters.intensity;\n"
            "    const warm = data.signal.downbeat ? data.colors.primary : data.parameters.base;\n"
            "    if (data.parameters.mirror) {\n"
            "        return mirrored(warm, level, data.light.index);\n"
            "    }\n"
            "    return scale(warm, level);\n"
            "}\n"),
        .parameters = QList<EffectParameter>{
            EffectParameter_Float(QStringLiteral("intensity"), 0.8, 0.0, 1.0),
            EffectParameter_Boolean(QStringLiteral("mirror"), true),
            EffectParameter_Color(
                QStringLiteral("base"),
                EffectColor_ColorReference(ColorReference(ColorRole::wash, std::nullopt))),
        },
    });
}

// The editor as the library shows it, under the shell's navigation and menu.
class EffectEditorWindow final
{
public:
    EffectEditorWindow()
    {
        auto &controls = test::EngineControls::get();
        const qint64 previousPort = controls.lastSinkPort(effectEditorScenesErrorStream);
        editor = new EffectEditor(
            EffectColorScheme::create(), screenshotEffect(), [](const Effect &) {});
        auto *menu = new AppMenu(new PageContainer(editor));
        auto *navigation = new AppNavigation(menu);
        m_window
            = std::make_unique<AppMaterial>(navigation, QColor::fromRgba(AppTheme::baseBackground));
        m_window->resize(1000, 640);
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            throw std::runtime_error("the effect editor was never exposed");
        test::waitUntil(
            [&] { return controls.lastSinkPort(effectEditorScenesErrorStream) != previousPort; });
        errorPort = controls.lastSinkPort(effectEditorScenesErrorStream);
        test::waitUntil([&] {
            return editor->preview()->strip() && !editor->preview()->strip()->image().isNull();
        });
        test::waitUntil([&] { return editor->tabs()->sourceEditor()->highlighter()->isIdle(); });
    }

    QWidget *window() const { return m_window.get(); }

    EffectEditor *editor = nullptr;
    qint64 errorPort = 0;

private:
    std::unique_ptr<AppMaterial> m_window;
};

void shootEffectEditorLanguage(ScreenshotWriter &writer, const QString &language)
{
    AppLocalizations::setCurrent(QLocale(language));
    EffectEditorWindow window;
    const QString id = window.editor->session()->workingCopy().id();
    const QByteArray error
        = QStringLiteral(R"([0, [1, "%1", "ReferenceError: mirrored is not defined", )"
                         R"({"typed": "i32", "values": [6]}]])")
              .arg(id)
              .toUtf8();
    if (!test::EngineControls::get().post(window.errorPort, error.constData()))
        throw std::runtime_error("the error stream is closed");
    test::waitUntil(
        [&] { return !window.editor->errorPane()->textEdit()->toPlainText().isEmpty(); });
    writer.save(window.window(), QStringLiteral("effect_editor_errors_") + language);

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
    test::EngineControls::get().reset();
    for (const char *language : {"en", "fr"})
        shootEffectEditorLanguage(writer, QString::fromLatin1(language));
    AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
}
