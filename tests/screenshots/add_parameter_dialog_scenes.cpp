/*
 * Photographs the add-parameter dialog in English and French. Each pass opens the dialog over a
 * freshly sized page window and saves it empty. It then types a name, opens the type drop-down's
 * menu and saves again, before closing the menu and the dialog. English is set back once both
 * passes are done.
 */
#include "l10n/app_localizations.h"
#include "pages/library/add_parameter_dialog.h"
#include "scenes.h"
#include "screenshot_writer.h"
#include "support/await.h"
#include "theme/app_material.h"
#include "theme/app_theme.h"
#include "widgets/app_dialog.h"
#include "widgets/app_drop_down.h"
#include "widgets/app_text_box.h"

#include <QTest>

#include <stdexcept>

void shootAddParameterDialog(ScreenshotWriter &writer)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("fr")}) {
        AppLocalizations::setCurrent(QLocale(language));
        // The application's theme, which the dialog and its menu take from the window; a light
        // page, so that the panel stands out from the dimmed page around it.
        AppMaterial window(new QWidget, AppTheme::backgroundColorL2());
        window.resize(800, 500);
        window.show();
        // The dialog is opened only after the page is on screen; a page that never appears throws
        // rather than going on to shoot an unpainted window.
        if (!QTest::qWaitForWindowExposed(&window))
            throw std::runtime_error("the page window was never exposed");
        showAddParameterDialog(&window, [](const EffectParameter &) {});
        auto *body = window.findChild<AddParameterDialog *>();
        test::waitUntil([body] { return body->isVisible(); });
        writer.save(&window, QStringLiteral("add_parameter_dialog_empty_") + language);

        QTest::keyClicks(body->nameBox()->editor(), QStringLiteral("speed"));
        body->typeDropDown()->toggleMenu();
        // Posted events are delivered so the menu opened by toggleMenu is shown before the second
        // save.
        test::deliverPostedEvents();
        writer.save(&window, QStringLiteral("add_parameter_dialog_kinds_") + language);
        body->typeDropDown()->closeMenu();
        AppDialog::of(body)->close();
        test::deliverPostedEvents();
    }
    AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
}
