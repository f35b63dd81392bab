#include "app.h"
#include "l10n/app_localizations.h"
#include "platform/platform_services.h"
#include "scenes.h"
#include "screenshot_writer.h"
#include "support/await.h"
#include "support/engine.h"
#include "widgets/app_alert.h"
#include "widgets/app_button.h"
#include "widgets/app_dialog.h"
#include "widgets/app_drop_down.h"
#include "widgets/app_list_tile.h"
#include "widgets/text_input_dialog.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMainWindow>
#include <QTest>

#include <functional>
#include <stdexcept>

namespace {

// A page of the running shell: the rail destination and, on pages with tabs, the tab.
struct ScreenPage
{
    QString name;
    QString destination;
    QString tab;
    // The dialog this page opens, as a user sees one over it.
    std::function<void(QWidget *page)> openDialog;
};

QString screenSceneText(const QWidget *widget)
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    return {};
}

template<class T>
T *screenSceneShown(const QWidget *root, const std::function<bool(const T *)> &matches = {})
{
    const QList<T *> all = root->findChildren<T *>();
    for (T *candidate : all) {
        if (candidate->isVisible() && !candidate->rect().isEmpty()
            && (!matches || matches(candidate)))
            return candidate;
    }
    return nullptr;
}

void screenSceneClick(QWidget *root, const QString &text)
{
    QWidget *target = nullptr;
    test::waitUntil([&] {
        target = screenSceneShown<QWidget>(
            root, [&](const QWidget *widget) { return screenSceneText(widget) == text; });
        return target != nullptr;
    });
    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    test::deliverPostedEvents();
}

QList<ScreenPage> screenScenePages()
{
    const AppLocalizations &texts = AppLocalizations::of();
    const bool french = texts.localeName() == u"fr";
    const auto unsavedChanges = [](QWidget *page) {
        const AppLocalizations &texts = AppLocalizations::of();
        showAppAlertDialog(
            page,
            createAlertText(texts.doYouWantToSaveYourChanges()),
            texts.unsavedChanges(),
            {.primaryAction = AppAlertAction{texts.save(), AppButtonStyle::primary, {}},
             .secondaryAction = AppAlertAction{texts.dontSave(), AppButtonStyle::secondary, {}}});
    };
    const auto nameColorScheme = [](QWidget *page) {
        const AppLocalizations &texts = AppLocalizations::of();
        showTextInputDialog(page,
                            [](const QString &) {},
                            texts.save(),
                            texts.createColorScheme(),
                            {.placeholder = texts.enterANewColorSchemeName()});
    };
    const auto deleteFixture = [](QWidget *page) {
        const AppLocalizations &texts = AppLocalizations::of();
        showAppAlertDialog(page,
                           createAlertText(texts.areYouSureYouWantToDeleteThisFixture()),
                           texts.deleteLabel(),
                           {.height = 200,
                            .primaryAction = AppAlertAction{
                                texts.deleteLabel(), AppButtonStyle::destructive, {}}});
    };
    const QString library = texts.library();
    const QString settings = texts.setting(2);
    return {
        {QStringLiteral("scenes"), texts.scene(2), {}, unsavedChanges},
        {QStringLiteral("library_mixes"), library, texts.effectMix(2), unsavedChanges},
        {QStringLiteral("library_effects"), library, texts.effect(2), nameColorScheme},
        {QStringLiteral("library_color_schemes"), library, texts.colorScheme(2), nameColorScheme},
        {QStringLiteral("settings_audio"), settings, QStringLiteral("Audio"), deleteFixture},
        {QStringLiteral("settings_fixtures"), settings, texts.fixture(2), deleteFixture},
        {QStringLiteral("settings_devices"), settings, texts.device(2), deleteFixture},
        {QStringLiteral("settings_midi"), settings, QStringLiteral("MIDI"), deleteFixture},
        {QStringLiteral("settings_about"),
         settings,
         french ? QStringLiteral("À propos") : QStringLiteral("About"),
         deleteFixture},
    };
}

// The page below the rail: the widget the pages' contents live in.
QWidget *screenSceneOpen(QMainWindow &window, const ScreenPage &page)
{
    screenSceneClick(&window, page.destination);
    if (!page.tab.isEmpty())
        screenSceneClick(&window, page.tab);
    // With an entry selected the page shows its editor and the editor's drop-downs.
    if (auto *row = screenSceneShown<AppListTile>(&window)) {
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        test::deliverPostedEvents();
    }
    test::awaitPostedReplies();
    test::deliverPostedEvents();
    return window.centralWidget();
}

// The release notes and the onboarding card of a first start would cover every page.
void screenSceneClearWindow(QMainWindow &window)
{
    test::awaitPostedReplies();
    test::deliverPostedEvents();
    for (AppDialog *dialog : window.findChildren<AppDialog *>())
        dialog->closeWith(QVariant());
    test::deliverPostedEvents();
    const QString dismiss = AppLocalizations::of().dismiss();
    if (QWidget *card = screenSceneShown<QWidget>(
            &window, [&](const QWidget *widget) { return screenSceneText(widget) == dismiss; })) {
        QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
        test::deliverPostedEvents();
    }
}

void screenSceneShoot(ScreenshotWriter &writer, QMainWindow &window, const QString &language)
{
    for (const ScreenPage &page : screenScenePages()) {
        screenSceneClearWindow(window);
        const QString name = page.name + QLatin1Char('_') + language;
        QWidget *area = screenSceneOpen(window, page);
        writer.save(&window, QStringLiteral("screen_") + name);
        if (auto *dropDown = screenSceneShown<AppDropDown>(area)) {
            QTest::mouseClick(dropDown->button(), Qt::LeftButton);
            test::deliverPostedEvents();
            writer.save(&window, QStringLiteral("screen_") + name + QStringLiteral("_drop_down"));
            dropDown->closeMenu();
        }
        page.openDialog(area);
        test::waitUntil([&] { return screenSceneShown<AppDialog>(&window) != nullptr; });
        test::deliverPostedEvents();
        writer.save(&window, QStringLiteral("screen_") + name + QStringLiteral("_dialog"));
        screenSceneShown<AppDialog>(&window)->closeWith(QVariant());
        test::waitUntil([&] { return screenSceneShown<AppDialog>(&window) == nullptr; });
        test::deliverPostedEvents();
    }
}

} // namespace

void shootScreens(ScreenshotWriter &writer)
{
    test::ensureBridge();
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("fr")}) {
        AppLocalizations::setCurrent(QLocale(language));
        QMainWindow window;
        PlatformServices::setMainWindow(&window);
        auto *app = new App;
        window.setCentralWidget(app);
        window.resize(1100, 700);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            throw std::runtime_error("the shell's window was never exposed");
        test::waitUntil([&] { return app->engineReady(); });
        screenSceneShoot(writer, window, language);
        PlatformServices::setMainWindow(nullptr);
    }
    AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
}
