/*
 * Replaces the library's effects, colour schemes and mixes with a fixed set. Then, for each
 * language, it opens the library and saves one shot per tab after selecting the list's second row.
 * The mixes refer to embedded copies of the stored effects, so the effects are written before
 * librarySceneStoreMixes runs. After the shots, the mixes are removed while the effects and
 * schemes stay, and the locale returns to English.
 */
#include "app_menu.h"
#include "app_services/app_navigation.h"
#include "l10n/app_localizations.h"
#include "pages/library/effect_color_schemes.h"
#include "pages/library/effects.h"
#include "pages/library/library.h"
#include "pages/library/library_list_page.h"
#include "quor/api/effect_mix.h"
#include "quor/api/transform.h"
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
    // Roles are given by position: colour i goes to ColorRole(i). Six colours fill roles 0 to 5 in
    // list order.
    QList<std::pair<ColorRole, RgbColor>> roles;
    for (int i = 0; i < colors.size(); ++i)
        roles.append({ColorRole(i), colors[i]});
    return EffectColorScheme::create().copyWith(
        {.name = name, .roles = quor::OrderedMap<ColorRole, RgbColor>::fromEntries(roles)});
}

// A layer running an embedded copy of the stored effect.
Layer librarySceneLayer(const QString &name,
                        const Effect &effect,
                        Blend blend,
                        QList<LayerTransform> transforms = {})
{
    // Each layer awaits its own embed of the effect, and the transforms are moved into it.
    return Layer(name, test::await(effect.embed()), std::move(transforms), blend);
}

// Mixes of the stored effects; the second in the list's order has two layers, one of them
// pulsing with the beat.
void librarySceneRemoveMixes()
{
    // Every listed mix is deleted by its id, one awaited call each.
    for (const EffectMixItem &item : test::await(EffectMix::list()))
        test::await(EffectMix::deleteById(item.id()));
}

void librarySceneStoreMixes(const Effect &aurora, const Effect &beatFlash)
{
    // Existing mixes are removed first, so only the four below remain.
    librarySceneRemoveMixes();
    // The same band-pass values yield both the pulse's curve and its stored parameters.
    const CurveParameters bandPass = CurveParameters_BandPass(0.3, 0.4, 0.7, 0.6, 0.1, 0.9);
    const LayerTransform pulse(
        Curve::fromParameters(bandPass), bandPass, Binding_Beat(), Target::brightness);
    // Club Night carries the two-layer case, with the Kick layer pulsing on the beat. Sunrise and
    // Étoiles have no layers.
    const struct
    {
        QString name;
        QList<Layer> layers;
    } mixes[] = {
        {QStringLiteral("Ambient Glow"),
         {librarySceneLayer(QStringLiteral("Glow"), aurora, Blend::normal)}},
        {QStringLiteral("Club Night"),
         {librarySceneLayer(QStringLiteral("Base"), aurora, Blend::normal),
          librarySceneLayer(QStringLiteral("Kick"), beatFlash, Blend::screen, {pulse})}},
        {QStringLiteral("Sunrise"), {}},
        {QStringLiteral("Étoiles"), {}},
    };
    for (const auto &mix : mixes)
        test::await(EffectMix::create().copyWith({.name = mix.name, .layers = mix.layers}).write());
}

// A small library: effects and mixes with names that sort in code-unit order, schemes with
// their colours.
void librarySceneStore()
{
    // Old effects and colour schemes are deleted before the new ones are written.
    for (const EffectItem &item : test::await(Effect::list()))
        test::await(Effect::deleteById(item.id()));
    for (const EffectColorScheme &scheme : test::await(EffectColorScheme::readAll()))
        test::await(scheme.delete_());
    QList<Effect> effects;
    // The names include markup, quotes and an ampersand, one that is too long for the list and one
    // with an accent.
    for (const QString &name :
         {QStringLiteral("Rainbow Chase"),
          QStringLiteral("Beat Flash"),
          QStringLiteral("Aurora"),
          QStringLiteral("<b>Not bold</b> & \"quoted\""),
          QStringLiteral("a very long effect name that does not fit the list"),
          QStringLiteral("Étincelles")}) {
        effects.append(Effect::create().copyWith({.name = name}));
        test::await(effects.constLast().write());
    }
    // In the list's order, index 2 is Aurora and index 1 is Beat Flash.
    librarySceneStoreMixes(effects.at(2), effects.at(1));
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

// Whether some light of the preview's strip is lit.
bool librarySceneIsLit(const PreviewFixture *preview)
{
    if (!preview->strip() || preview->strip()->image().isNull())
        return false;
    const QImage &lights = preview->strip()->image();
    // Scans every column of the middle row and stops at the first pixel with grey above 0.
    for (int x = 0; x < lights.width(); ++x) {
        if (qGray(lights.pixel(x, lights.height() / 2)) > 0)
            return true;
    }
    return false;
}

// Shows tab `index` and selects its list's second row.
void librarySceneSelect(Library *library, int index)
{
    // Switches the tab, waits for its page and delivers posted events before looking inside it.
    library->tabController()->setIndex(index);
    test::waitUntil([&] { return library->tabView()->currentPage() != nullptr; });
    test::deliverPostedEvents();
    auto *page = library->tabView()->currentPage()->findChild<LibraryListPage *>();
    // A tab without a LibraryListPage is shot with nothing selected.
    if (!page)
        return;
    // Two entries must exist before rows().at(1) is clicked.
    test::waitUntil([&] { return page->entries().size() > 1; });
    QTest::mouseClick(page->rows().at(1), Qt::LeftButton);
    test::waitUntil([&] { return page->editor() != nullptr; });
    test::deliverPostedEvents();
    // A running preview shows its content: a first frame can still be dark.
    if (auto *preview = page->editor()->findChild<PreviewFixture *>()) {
        test::waitUntil([&] { return librarySceneIsLit(preview); });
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
    // The names follow tab order, so index 0 is the mixes tab.
    const char *tabs[] = {"effect_mixes", "effects", "color_schemes"};
    for (int index : {0, 1, 2}) {
        librarySceneSelect(library, index);
        // For example, index 1 in French gives library_effects_fr.
        writer.save(window.get(),
                    QStringLiteral("library_%1_%2").arg(QLatin1StringView(tabs[index]), language));
    }
}

} // namespace

void shootLibrary(ScreenshotWriter &writer)
{
    test::ensureBridge();
    // The library is stored once and shown in both languages.
    librarySceneStore();
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("fr")})
        shootLibraryIn(writer, language);
    // The scenes after this one list the library's mixes and store their own.
    librarySceneRemoveMixes();
    // Later scenes start from English.
    AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
}
