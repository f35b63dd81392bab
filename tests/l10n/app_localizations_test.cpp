/*
 * Checks the English and French message sets. Counted texts choose singular or plural by each
 * locale's rules and print counts in compact form, and every counted noun is exercised through
 * member pointers. Placeholders are substituted verbatim, and French texts have single
 * apostrophes. Deprecated or regional language tags are canonicalised, support and lookup work
 * across regions, and unsupported locales fail with a message naming them. A preferred-language
 * list resolves to the first supported language. The process-wide current set notifies only when
 * its language actually changes. Fixed instances of both sets serve the direct checks, and
 * isFrenchSet tells the sets apart by their dynamic type.
 */
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_en.h"
#include "l10n/app_localizations_fr.h"
#include "l10n/locale_notifier.h"
#include "l10n/unsupported_locale_error.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Both sets are built once and shared by every test in this file.
const AppLocalizationsEn english;
const AppLocalizationsFr french;

// Lookup returns a base reference, so the concrete type shows which language was chosen without
// depending on any particular text.
bool isFrenchSet(const AppLocalizations &set)
{
    return dynamic_cast<const AppLocalizationsFr *>(&set) != nullptr;
}

// One count with the exact texts expected from the set it points to.
struct CountCase
{
    const AppLocalizations *set;
    qint64 count;
    QString filesImported;
    QString importingFile;
    QString scene;
};

class CountedTextTest : public ::testing::TestWithParam<CountCase>
{};

// French compact numbers separate the unit with a no-break space.
INSTANTIATE_TEST_SUITE_P(
    BothLanguages,
    CountedTextTest,
    ::testing::Values(
        CountCase{&english, 0, "No files imported.", "Importing file 0 of 0", "Scene"},
        CountCase{&english, 1, "1 file imported.", "Importing file 1 of 1", "Scene"},
        CountCase{&english, 2, "2 files imported.", "Importing file 2 of 2", "Scenes"},
        CountCase{&english, 1200, "1.2K files imported.", "Importing file 1.2K of 1.2K", "Scenes"},
        CountCase{&french, 0, "Aucun fichier importé.", "Importation du fichier 0 sur 0", "Scène"},
        CountCase{&french, 1, "1 fichier importé.", "Importation du fichier 1 sur 1", "Scène"},
        CountCase{&french, 2, "2 fichiers importés.", "Importation du fichier 2 sur 2", "Scènes"},
        CountCase{&french,
                  1200,
                  u"1,2\u00a0k fichiers importés."_qs,
                  u"Importation du fichier 1,2\u00a0k sur 1,2\u00a0k"_qs,
                  "Scènes"},
        // CLDR puts a million in French's "many" category, which takes the other form.
        CountCase{&french,
                  1000000,
                  u"1\u00a0M fichiers importés."_qs,
                  u"Importation du fichier 1\u00a0M sur 1\u00a0M"_qs,
                  "Scènes"}));

TEST_P(CountedTextTest, FollowsPluralRulesAndCompactNumbers)
{
    const CountCase &c = GetParam();
    EXPECT_EQ(c.set->filesImported(c.count), c.filesImported);
    // Using the same count in both places checks each position at that count, for example 1.2K of
    // 1.2K.
    EXPECT_EQ(c.set->importingFile(c.count, c.count), c.importingFile);
    EXPECT_EQ(c.set->scene(c.count), c.scene);
}

// Points at a counted noun message, with the singular text at index 0 and the plural at index 1
// for each language.
struct NounCase
{
    QString (AppLocalizations::*message)(qint64) const;
    QString english[2];
    QString french[2];
};

class CountedNounTest : public ::testing::TestWithParam<NounCase>
{};

INSTANTIATE_TEST_SUITE_P(
    EveryNoun,
    CountedNounTest,
    ::testing::Values(
        NounCase{&AppLocalizations::scene, {"Scene", "Scenes"}, {"Scène", "Scènes"}},
        NounCase{&AppLocalizations::setting, {"Setting", "Settings"}, {"Paramètre", "Paramètres"}},
        NounCase{&AppLocalizations::fixture, {"Fixture", "Fixtures"}, {"Luminaire", "Luminaires"}},
        NounCase{
            &AppLocalizations::device, {"Device", "Devices"}, {"Périphérique", "Périphériques"}},
        NounCase{&AppLocalizations::effect, {"Effect", "Effects"}, {"Effet", "Effets"}},
        NounCase{&AppLocalizations::effectMix,
                 {"Effect Mix", "Effect Mixes"},
                 {"Mix d'effets", "Mix d'effets"}},
        NounCase{&AppLocalizations::layer, {"Layer", "Layers"}, {"Couche", "Couches"}},
        NounCase{&AppLocalizations::filter, {"Filter", "Filters"}, {"Filtre", "Filtres"}},
        NounCase{
            &AppLocalizations::parameter, {"Parameter", "Parameters"}, {"Paramètre", "Paramètres"}},
        NounCase{&AppLocalizations::colorScheme,
                 {"Color Scheme", "Color Schemes"},
                 {"Schéma de couleurs", "Schémas de couleurs"}},
        NounCase{
            &AppLocalizations::midiPort, {"MIDI Port", "MIDI Ports"}, {"Port MIDI", "Ports MIDI"}},
        NounCase{&AppLocalizations::midiBinding,
                 {"MIDI Binding", "MIDI Bindings"},
                 {"Liaison MIDI", "Liaisons MIDI"}},
        NounCase{&AppLocalizations::light, {"Light", "Lights"}, {"Lumière", "Lumières"}}));

// Singular for 0 and 1 in both languages; a million is French "many", which takes the plural.
TEST_P(CountedNounTest, CountsChooseTheFormByTheLocalesRules)
{
    const NounCase &c = GetParam();
    const struct
    {
        qint64 count;
        // Index into the english and french arrays: 0 means singular and 1 means plural.
        int form;
    } counts[] = {{0, 0}, {1, 0}, {2, 1}, {1000000, 1}};
    for (const auto &n : counts) {
        SCOPED_TRACE(n.count);
        // Calls the noun through the member pointer on each fixed set.
        EXPECT_EQ((english.*c.message)(n.count), c.english[n.form]);
        EXPECT_EQ((french.*c.message)(n.count), c.french[n.form]);
    }
}

TEST(AppLocalizationsTest, CountedTextsFormatEachCountOnItsOwn)
{
    // Each count is compacted on its own: 3 stays 3 while 15000 becomes 15K in the same text.
    EXPECT_EQ(english.importingFile(3, 15000), "Importing file 3 of 15K");
    EXPECT_EQ(french.importingFile(999, 2500000), u"Importation du fichier 999 sur 2,5\u00a0M"_qs);
    EXPECT_EQ(english.setting(2), "Settings");
    EXPECT_EQ(french.setting(2), "Paramètres");
    EXPECT_EQ(french.setting(0), "Paramètre");
}

TEST(AppLocalizationsTest, PlaceholdersAreInsertedVerbatim)
{
    // A file name that looks like a placeholder must not pick up the error text.
    EXPECT_EQ(english.errorImporting("mix %2.kvmix", "bad %1"),
              "Error importing mix %2.kvmix: bad %1");
    EXPECT_EQ(french.errorImporting("a.kveffect", "illisible"),
              "Erreur lors de l'importation de a.kveffect\u00a0: illisible");
}

TEST(AppLocalizationsTest, FrenchTextsShowOneApostrophe)
{
    using Message = QString (AppLocalizations::*)() const;
    // Each of these takes no count, so they can share one member-pointer type.
    const std::vector<Message> messages{
        &AppLocalizations::library,
        &AppLocalizations::checkForUpdates,
        &AppLocalizations::file,
        &AppLocalizations::save,
        &AppLocalizations::view,
        &AppLocalizations::window,
        &AppLocalizations::audioDeviceNotConnected,
        &AppLocalizations::continueTutorial,
        &AppLocalizations::doYouWantToContinueTheTutorial,
        &AppLocalizations::dismiss,
        &AppLocalizations::continueLabel,
        &AppLocalizations::welcomeToKelvora,
        &AppLocalizations::thisTutorialWillGuideYou,
        &AppLocalizations::configureAudioInput,
        &AppLocalizations::firstConfigureYourAudioInput,
        &AppLocalizations::greatNextAddAFixtureDevice,
        &AppLocalizations::addAFixtureDevice,
        &AppLocalizations::aFixtureDeviceIsAPhysicalLight,
        &AppLocalizations::greatNextAddAFixture,
        &AppLocalizations::addAFixture,
        &AppLocalizations::fixturesAreVirtualLights,
        &AppLocalizations::greatNextCreateAScene,
        &AppLocalizations::createAScene,
        &AppLocalizations::scenesRunEffectsOnYourFixtures,
        &AppLocalizations::addOneOrMoreFixtureToYourScene,
        &AppLocalizations::selectAnEffectMix,
        &AppLocalizations::nowAssignAnEffectMix,
        &AppLocalizations::activateYourScene,
        &AppLocalizations::pressThePlayButton,
        &AppLocalizations::enjoyKelvora,
        &AppLocalizations::youNowKnowTheBasics,
        &AppLocalizations::next,
        &AppLocalizations::skip,
        &AppLocalizations::finish,
        &AppLocalizations::close,
        &AppLocalizations::updateAvailable,
        &AppLocalizations::updateRequired,
        &AppLocalizations::updateFailed,
        &AppLocalizations::upToDate,
        &AppLocalizations::downloadingUpdate,
        &AppLocalizations::installingUpdate,
        &AppLocalizations::anErrorOccurred,
        &AppLocalizations::retry,
        &AppLocalizations::theUpdateIsReadyToInstall,
        &AppLocalizations::notNow,
        &AppLocalizations::restartNow,
        &AppLocalizations::thisVersionIsNoLongerSupported,
        &AppLocalizations::thisUpdateMustBeInstalledFromAFreshDownload,
        &AppLocalizations::download,
        &AppLocalizations::remindMeLater,
        &AppLocalizations::skipThisVersion,
        &AppLocalizations::updateDownloaded,
        &AppLocalizations::checkingForUpdate,
        &AppLocalizations::acknowledgments,
        &AppLocalizations::back,
        &AppLocalizations::importingFiles,
        &AppLocalizations::importComplete,
        &AppLocalizations::remove,
    };
    int withApostrophe = 0;
    for (const Message message : messages) {
        const QString text = (french.*message)();
        // A doubled quote would appear as two characters in the shown text.
        EXPECT_FALSE(text.contains(u"''")) << text.toStdString();
        // French differing from English for every message shows that each one has a French text.
        EXPECT_NE(text, (english.*message)()) << text.toStdString();
        withApostrophe += text.contains(u'\'') ? 1 : 0;
    }
    // At least one text must contain an apostrophe, otherwise the doubled-quote check would never
    // meet a quote.
    EXPECT_GT(withApostrophe, 0);
    EXPECT_EQ(french.doYouWantToContinueTheTutorial(),
              "Voulez-vous continuer le tutoriel là où vous l'avez laissé?");
    EXPECT_EQ(french.remove(), "Supprimer");
    EXPECT_EQ(english.remove(), "Remove");
}

struct CanonicalCase
{
    const char *tag;
    const char *code;
};

class CanonicalLanguageCodeTest : public ::testing::TestWithParam<CanonicalCase>
{};

// Covers deprecated codes, region subtags given with either a hyphen or an underscore, upper case
// input and an already canonical code.
INSTANTIATE_TEST_SUITE_P(DeprecatedAndRegional,
                         CanonicalLanguageCodeTest,
                         ::testing::Values(CanonicalCase{"iw", "he"},
                                           CanonicalCase{"in", "id"},
                                           CanonicalCase{"ji", "yi"},
                                           CanonicalCase{"jw", "jv"},
                                           CanonicalCase{"mo", "ro"},
                                           CanonicalCase{"aam", "aas"},
                                           CanonicalCase{"xkh", "waw"},
                                           CanonicalCase{"iw-IL", "he"},
                                           CanonicalCase{"fr-CA", "fr"},
                                           CanonicalCase{"fr_CA", "fr"},
                                           CanonicalCase{"EN", "en"},
                                           CanonicalCase{"de", "de"}));

TEST_P(CanonicalLanguageCodeTest, ReplacesDeprecatedCodes)
{
    EXPECT_EQ(canonicalLanguageCode(GetParam().tag), GetParam().code);
}

TEST(AppLocalizationsTest, SupportsEnglishAndFrenchInAnyRegion)
{
    EXPECT_TRUE(isSupported(QLocale(QLocale::French, QLocale::Canada)));
    EXPECT_TRUE(isSupported(QLocale(QLocale::English, QLocale::UnitedKingdom)));
    EXPECT_TRUE(isSupported(QString("fr-BE")));
    EXPECT_FALSE(isSupported(QLocale(QLocale::German, QLocale::Germany)));
    // The C locale has no supported language.
    EXPECT_FALSE(isSupported(QLocale::c()));
    // Deprecated codes are canonicalised first, and their languages are still unsupported.
    EXPECT_FALSE(isSupported(QString("iw")));
    EXPECT_FALSE(isSupported(QString("mo")));

    EXPECT_TRUE(isFrenchSet(lookupAppLocalizations(QLocale(QLocale::French, QLocale::Canada))));
    EXPECT_FALSE(isFrenchSet(lookupAppLocalizations(QString("en-AU"))));
    // localeName drops the region, so fr-CA gives "fr".
    EXPECT_EQ(lookupAppLocalizations(QString("fr-CA")).localeName(), "fr");
    EXPECT_EQ(lookupAppLocalizations(QLocale(QLocale::English)).localeName(), "en");
}

TEST(AppLocalizationsTest, UnsupportedLocaleFailsWithItsName)
{
    const std::string prefix = "AppLocalizations.delegate failed to load unsupported locale ";
    try {
        // Catching std::invalid_argument here requires the thrown error to be of that type or
        // derived from it.
        lookupAppLocalizations(QLocale(QLocale::German, QLocale::Germany));
        FAIL() << "German was accepted";
    } catch (const std::invalid_argument &error) {
        const std::string message = error.what();
        // rfind with position 0 returning 0 is a prefix check. A QLocale is quoted by its name, so
        // German in Germany appears as "de_DE" with an underscore.
        EXPECT_EQ(message.rfind(prefix + "\"de_DE\". ", 0), 0u) << message;
        // Beyond the prefix, the message only needs to mention "report" somewhere.
        EXPECT_NE(message.find("report"), std::string::npos) << message;
    }
    try {
        lookupAppLocalizations(QString("iw"));
        FAIL() << "Hebrew was accepted";
    } catch (const UnsupportedLocaleError &error) {
        // A string tag is quoted as given, "iw" rather than its canonical "he".
        EXPECT_EQ(std::string(error.what()).rfind(prefix + "\"iw\". ", 0), 0u) << error.what();
    }
}

// A list of preferred languages, and whether it should resolve to the French set.
struct ResolveCase
{
    QStringList preferred;
    bool french;
};

class ResolveLocaleTest : public ::testing::TestWithParam<ResolveCase>
{};

INSTANTIATE_TEST_SUITE_P(
    PreferredLanguages,
    ResolveLocaleTest,
    ::testing::Values(ResolveCase{QLocale(QLocale::German, QLocale::Germany).uiLanguages(), false},
                      ResolveCase{QLocale(QLocale::French, QLocale::Canada).uiLanguages(), true},
                      ResolveCase{QLocale(QLocale::French, QLocale::Switzerland).uiLanguages(),
                                  true},
                      ResolveCase{{"de-DE", "fr-FR", "en-US"}, true},
                      ResolveCase{{"en-GB", "fr"}, false},
                      ResolveCase{{"iw", "ja"}, false},
                      ResolveCase{{"C"}, false},
                      ResolveCase{{}, false}));

TEST_P(ResolveLocaleTest, FirstSupportedLanguageWinsElseEnglish)
{
    const QLocale locale = AppLocalizations::resolveLocale(GetParam().preferred);
    EXPECT_EQ(isFrenchSet(lookupAppLocalizations(locale)), GetParam().french)
        << locale.name().toStdString();
}

// The current set is process-wide; each test leaves it as it found it.
class CurrentSetTest : public ::testing::Test
{
protected:
    void TearDown() override { AppLocalizations::setCurrent(QLocale(m_saved)); }

    // The current language is captured when the fixture is built, before the test body changes it.
    // TearDown restores it by that locale name.
    const QString m_saved = AppLocalizations::of().localeName();
};

TEST_F(CurrentSetTest, SwitchingLanguageNotifiesOnlyOnChange)
{
    AppLocalizations::setCurrent(QLocale(QLocale::English));
    // The spy is attached after English is set, so that first switch is not counted.
    QSignalSpy spy(&AppLocalizations::notifier(), &LocaleNotifier::localeChanged);

    AppLocalizations::setCurrent(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(isFrenchSet(AppLocalizations::of()));
    EXPECT_EQ(AppLocalizations::of().library(), "Bibliothèque");

    AppLocalizations::setCurrent(QLocale(QLocale::French, QLocale::Canada));
    // Canadian French keeps the French set already in use, so no signal is sent.
    EXPECT_EQ(spy.count(), 1);

    // A rejected locale throws without notifying anyone and leaves French as the current set.
    EXPECT_THROW(AppLocalizations::setCurrent(QLocale(QLocale::German)), UnsupportedLocaleError);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(isFrenchSet(AppLocalizations::of()));

    AppLocalizations::setCurrent(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(spy.count(), 2);
    EXPECT_FALSE(isFrenchSet(AppLocalizations::of()));
    EXPECT_EQ(AppLocalizations::of().library(), "Library");
}

} // namespace
