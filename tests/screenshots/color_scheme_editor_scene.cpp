/*
 * Photographs the colour-scheme editor in English and French after a real edit. A new value is
 * typed into the first row's hex field and confirmed with Return. The second row's colour panel is
 * then opened before the shot. The editor sits inside a material, a menu and a navigation shell,
 * as a library page would.
 */
#include "app_menu.h"
#include "app_services/app_navigation.h"
#include "l10n/app_localizations.h"
#include "pages/library/color_scheme_editor.h"
#include "scenes.h"
#include "screenshot_writer.h"
#include "sunset_scheme.h"
#include "support/await.h"
#include "support/engine.h"
#include "theme/app_material.h"
#include "widgets/app_text_box.h"
#include "widgets/color_box.h"
#include "widgets/hex_color_field.h"
#include "widgets/rgb_color_editor.h"

#include <QTest>

#include <memory>
#include <stdexcept>

namespace {

// The editor after one colour change, with the colour panel of the secondary role open.
void shootColorSchemeEditorIn(ScreenshotWriter &writer, const QString &language)
{
    AppLocalizations::setCurrent(QLocale(language));
    auto *editor = new ColorSchemeEditor(sunsetScheme(), [](const EffectColorScheme &) {});
    auto window = std::make_unique<AppNavigation>(new AppMenu(new AppMaterial(editor)));
    window->resize(900, 420);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        throw std::runtime_error("the colour-scheme editor's window was never exposed");
    // Activating the window lets the hex field take keyboard focus, so the typed keys reach it.
    window->activateWindow();

    RgbColorEditor *primary = editor->rows().constFirst().editor;
    QWidget *field = primary->hexField()->textBox()->editor();
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(field, QStringLiteral("e0402a"));
    QTest::keyClick(field, Qt::Key_Return);
    // The edit must have settled, with no report left pending on the primary row, before the
    // second row's panel is opened and the window saved.
    test::waitUntil([primary] { return !primary->hasPendingReport(); });

    editor->toolPanelController().show(editor->rows().at(1).editor->swatch());
    writer.save(window.get(), QStringLiteral("color_scheme_editor_") + language);
}

} // namespace

void shootColorSchemeEditor(ScreenshotWriter &writer)
{
    test::ensureBridge();
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("fr")})
        shootColorSchemeEditorIn(writer, language);
    AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
}
