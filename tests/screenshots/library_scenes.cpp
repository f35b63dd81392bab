#include "app_menu.h"
#include "app_navigation.h"
#include "l10n/app_localizations.h"
#include "pages/library/effect_color_schemes.h"
#include "pages/library/effects.h"
#include "pages/library/library.h"
#include "pages/library/library_list_page.h"
#include "scenes.h"
#include "screenshot_writer.h"
#include "support/await.h"
#include "support/engine.h"
#include "theme/app_material.h"
#include "widgets/app_list_tile.h"
#include "widgets/app_tab_bar_view.h"
#include "widgets/preview_fixture.h"
#include "widgets/preview_fixture_fixed.h"
#include "widgets/tab_controller.h"

#include <QTest>

#include <memory>
#include <stdexcept>

namespace {

EffectColorScheme librarySceneScheme(const QString &name, QList<RgbColor> colors)
{
    QList<std::pair<ColorRole, RgbColor>> roles;
    for (int i = 0; i < colors.size(); ++i)
        roles.append({ColorRole(i), colors[i]});
    return EffectColorScheme::create().copyWith(
        {.name = name, .roles = quor::OrderedMap<ColorRole, RgbColor>::fromEntries(roles)});
}

// A small library: effects with names that sort in code-unit order, schemes with their colours.
void librarySceneStore()
{
    for (const EffectItem &item : test::await(Effect::list()))
        test::await(Effect::deleteById(item.id()));
    for (const EffectColorScheme &scheme : test::await(EffectColorScheme::readAll()))
        test::await(scheme.delete_());
    for (const QString &name :
         {QStringLiteral("Rainbow Chase"),
          QStringLiteral("Beat Flash"),
          QStringLiteral("Aurora"),
          QStringLiteral("<b>Not bold</b> & \"quoted\""),
          QStringLiteral("a very long effect name that does not fit the list"),
          QStringLiteral("Étincelles")}) {
        test::await(Effect::create().copyWith({.name = name}).write());
    }
    test::await(librarySceneScheme(QStringLiteral("Sunset"),
                                   {RgbColor(240, 96, 48),
                                    RgbColor(250, 180, 60),
                                    RgbColor(150, 40, 120),
                                    RgbColor(255, 255, 255),
                                    RgbColor(60, 120, 220),
                                    RgbColor(40, 20, 80)})
                    .write());
    test::await(librarySceneScheme(QStringLiteral("Ocean"),
                                   {RgbColor(0, 90, 160),
                                    RgbColor(0, 180, 200),
                                    RgbColor(200, 240, 255),
                                    RgbColor(255, 255, 255),
                                    RgbColor(0, 60, 90),
                                    RgbColor(10, 30, 60)})
                    .write());
}

// Shows tab `index` and selects its list's second row.
void librarySceneSelect(Library *library, int index)
{
    library->tabController()->setIndex(index);
    test::waitUntil([&] { return library->tabView()->currentPage() != nullptr; });
    test::deliverPostedEvents();
    auto *page = library->tabView()->currentPage()->findChild<LibraryListPage *>();
    if (!page)
        return;
    test::waitUntil([&] { return page->entries().size() > 1; });
    QTest::mouseClick(page->rows().at(1), Qt::LeftButton);
    test::waitUntil([&] { return page->editor() != nullptr; });
    test::deliverPostedEvents();
    // A running preview has drawn its first frame.
    if (auto *preview = page->editor()->findChild<PreviewFixture *>()) {
        test::waitUntil([&] { return preview->strip() && !preview->strip()->image().isNull(); });
        test::deliverPostedEvents();
    }
}

void shootLibraryIn(ScreenshotWriter &writer, const QString &language)
{
    AppLocalizations::setCurrent(QLocale(language));
    auto *library = new Library;
    auto window = std::make_unique<AppNavigation>(new AppMenu(new AppMaterial(library)));
    window->resize(1100, 700);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        throw std::runtime_error("the library's window was never exposed");
    const char *tabs[] = {"effect_mixes", "effects", "color_schemes"};
    for (int index : {0, 1, 2}) {
        librarySceneSelect(library, index);
        writer.save(window.get(),
                    QStringLiteral("library_%1_%2").arg(QLatin1StringView(tabs[index]), language));
    }
}

} // namespace

void shootLibrary(ScreenshotWriter &writer)
{
    test::ensureBridge();
    librarySceneStore();
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("fr")})
        shootLibraryIn(writer, language);
    AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
}
