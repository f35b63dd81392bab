#include "app.h"
#include "l10n/app_localizations.h"
#include "pages/library/library_list_page.h"
#include "platform/platform_services.h"
#include "quor/api/effect_mix.h"
#include "quor/api/fixture.h"
#include "quor/api/scene.h"
#include "scenes.h"
#include "screenshot_writer.h"
#include "shell_window.h"
#include "sunset_scheme.h"
#include "support/await.h"
#include "support/engine.h"
#include "widgets/app_alert.h"
#include "widgets/app_button.h"
#include "widgets/app_dialog.h"
#include "widgets/app_drop_down.h"
#include "widgets/app_list_tile.h"
#include "widgets/app_list_tile_text.h"
#include "widgets/app_pulldown_button.h"
#include "widgets/text_input_dialog.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QTest>

#include <functional>
#include <stdexcept>

namespace {

// The name of the mix and the scene this scene stores.
const QString screenSceneEntry = QStringLiteral("Evening");

// A page of the running shell: the rail destination and, on pages with tabs, the tab.
struct ScreenPage
{
    QString name;
    QString destination;
    QString tab;
    // Whether the page has a drop-down to show open; a page that should and has none fails.
    bool hasDropDown = true;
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
        {QStringLiteral("scenes"), texts.scene(2), {}, true, unsavedChanges},
        {QStringLiteral("library_mixes"), library, texts.effectMix(2), true, unsavedChanges},
        {QStringLiteral("library_effects"), library, texts.effect(2), true, nameColorScheme},
        {QStringLiteral("library_color_schemes"),
         library,
         texts.colorScheme(2),
         true,
         nameColorScheme},
        {QStringLiteral("settings_audio"), settings, QStringLiteral("Audio"), true, deleteFixture},
        {QStringLiteral("settings_fixtures"), settings, texts.fixture(2), true, deleteFixture},
        // Devices have no chooser, and the stand-in engine lists no device to act on.
        {QStringLiteral("settings_devices"), settings, texts.device(2), false, deleteFixture},
        {QStringLiteral("settings_midi"), settings, QStringLiteral("MIDI"), true, deleteFixture},
        {QStringLiteral("settings_about"),
         settings,
         french ? QStringLiteral("À propos") : QStringLiteral("About"),
         false,
         deleteFixture},
    };
}

// With an entry selected the page shows its editor and the editor's drop-downs; pages with an
// empty list show none.
void screenSceneSelectEntry(QMainWindow &window, bool inLibrary)
{
    test::awaitPostedReplies();
    test::deliverPostedEvents();
    QWidget *row = nullptr;
    auto *list = screenSceneShown<LibraryListPage>(&window);
    if (list) {
        // The stored entry this scene made, which has content to show; else the first.
        for (AppListTile *tile : list->rows()) {
            if (!row || (tile->text() && tile->text()->title() == screenSceneEntry))
                row = tile;
        }
    } else
        row = screenSceneShown<AppListTile>(window.centralWidget());
    if (!row)
        return;
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    // A library entry is read before its editor shows.
    if (list && inLibrary)
        test::waitUntil([&] { return list->editor() != nullptr; });
    test::awaitPostedReplies();
    test::deliverPostedEvents();
}

// An open drop-down's menu and how to close it again.
struct ScreenMenu
{
    QWidget *menu;
    std::function<void()> close;
};

// Opens the page's first drop-down (a chooser, else a row's actions).
ScreenMenu screenSceneOpenDropDown(QWidget *area, const QString &page)
{
    if (auto *dropDown = screenSceneShown<AppDropDown>(area)) {
        QTest::mouseClick(dropDown->button(), Qt::LeftButton);
        test::waitUntil([&] { return dropDown->isMenuOpen(); });
        test::deliverPostedEvents();
        return {dropDown->menu(), [dropDown] {
                    dropDown->closeMenu();
                }};
    }
    if (auto *actions = screenSceneShown<AppPulldownButton>(area)) {
        actions->openMenu();
        test::waitUntil([&] { return actions->menu() && actions->menu()->isVisible(); });
        test::deliverPostedEvents();
        return {actions->menu(), [menu = actions->menu()] {
                    menu->close();
                }};
    }
    throw std::runtime_error("no drop-down to open on " + page.toStdString());
}

// The window as it shows, with a menu that is a window of its own drawn where it stands.
QImage screenSceneWithMenu(QMainWindow &window, QWidget *menu)
{
    QImage picture = window.grab().toImage();
    if (menu->isWindow()) {
        QPainter painter(&picture);
        const qreal scale = picture.devicePixelRatio();
        painter.scale(1 / scale, 1 / scale);
        painter.drawImage(window.mapFromGlobal(menu->mapToGlobal(QPoint(0, 0))) * scale,
                          menu->grab().toImage());
    }
    return picture;
}

// The page below the rail: the widget the pages' contents live in.
QWidget *screenSceneOpen(QMainWindow &window, const ScreenPage &page)
{
    screenSceneClick(&window, page.destination);
    if (!page.tab.isEmpty())
        screenSceneClick(&window, page.tab);
    screenSceneSelectEntry(window, page.destination == AppLocalizations::of().library());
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

void screenSceneShootPage(ScreenshotWriter &writer,
                          QMainWindow &window,
                          const ScreenPage &page,
                          const QString &name)
{
    screenSceneClearWindow(window);
    QWidget *area = screenSceneOpen(window, page);
    writer.save(&window, QStringLiteral("screen_") + name);
    if (page.hasDropDown) {
        const ScreenMenu open = screenSceneOpenDropDown(area, name);
        writer.save(screenSceneWithMenu(window, open.menu),
                    QStringLiteral("screen_") + name + QStringLiteral("_drop_down"));
        open.close();
        test::deliverPostedEvents();
    }
    // Only the page's own dialog is waited for: a dialog of a first start can open meanwhile.
    const QList<AppDialog *> before = window.findChildren<AppDialog *>();
    page.openDialog(area);
    QPointer<AppDialog> dialog;
    test::waitUntil([&] {
        dialog = screenSceneShown<AppDialog>(&window, [&](const AppDialog *shown) {
            return !before.contains(const_cast<AppDialog *>(shown));
        });
        return dialog != nullptr;
    });
    test::deliverPostedEvents();
    writer.save(&window, QStringLiteral("screen_") + name + QStringLiteral("_dialog"));
    dialog->closeWith(QVariant());
    test::waitUntil([&] { return !dialog || !dialog->isVisible(); });
    test::deliverPostedEvents();
}

// Every page is tried; gives the pages that could not be shot, with why.
std::string screenSceneShoot(ScreenshotWriter &writer, QMainWindow &window, const QString &language)
{
    std::string failures;
    for (const ScreenPage &page : screenScenePages()) {
        const QString name = page.name + QLatin1Char('_') + language;
        try {
            screenSceneShootPage(writer, window, page, name);
        } catch (const std::exception &e) {
            failures += name.toStdString() + ": " + e.what() + "; ";
        }
    }
    return failures;
}

// What the pages show beside what earlier scenes left: a mix with a layer and a scene with a
// fixture, so that their editors show their drop-downs; and what is to be taken down afterwards.
struct ScreenSceneData
{
    Effect effect;
    EffectMix mix;
    Fixture fixture;
    Scene scene;
};

ScreenSceneData screenSceneStore()
{
    const Effect effect = Effect::create().copyWith({.name = QStringLiteral("Glow")});
    test::await(effect.write());
    const EffectMix mix = EffectMix::create().copyWith(
        {.name = screenSceneEntry,
         .layers = QList<Layer>{
             Layer(QStringLiteral("Glow"), test::await(effect.embed()), {}, Blend::screen)}});
    test::await(mix.write());
    const Fixture fixture = Fixture::create(QStringLiteral("Stage Left"));
    test::await(fixture.write());
    Scene scene = test::await(Scene::create(screenSceneEntry, sunsetScheme()));
    scene = test::await(scene.addFixture(fixture.id()));
    scene = test::await(scene.updateFixtureEffectMix(fixture.id(), mix.duplicate()));
    test::await(scene.write());
    return {effect, mix, fixture, scene};
}

void screenSceneTakeDown(const ScreenSceneData &data)
{
    test::await(data.scene.delete_());
    test::await(data.fixture.delete_());
    test::await(EffectMix::deleteById(data.mix.id()));
    test::await(Effect::deleteById(data.effect.id()));
}

} // namespace

void shootScreens(ScreenshotWriter &writer)
{
    test::ensureBridge();
    const ScreenSceneData data = screenSceneStore();
    std::string failures;
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("fr")}) {
        AppLocalizations::setCurrent(QLocale(language));
        ShellWindow shell;
        failures += screenSceneShoot(writer, shell.window(), language);
    }
    screenSceneTakeDown(data);
    AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
    if (!failures.empty())
        throw std::runtime_error(failures);
}
