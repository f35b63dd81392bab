#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <initializer_list>
#include <memory>
#include <variant>

class LocaleNotifier;
class QWidget;

// Every text the application shows, one implementation per supported language. A message is a
// text, a function of a count (plural forms) or a function of its placeholders; each is one
// message() pattern, written as the text appears (French doubled apostrophes included). The sets
// are immutable and live until the process ends, so a reference obtained from of() never dangles;
// pages re-read their texts when LocaleNotifier::localeChanged is emitted.
//
// A new message is one pure virtual here and its override in AppLocalizationsEn and
// AppLocalizationsFr.
class AppLocalizations
{
public:
    AppLocalizations(const AppLocalizations &) = delete;
    AppLocalizations &operator=(const AppLocalizations &) = delete;
    virtual ~AppLocalizations();

    // The canonical language code ("en" or "fr") whose plural rules and number formats the
    // counted messages follow.
    const QString &localeName() const { return m_localeName; }

    // The current set; until setCurrent() runs, the set chosen for the system's preferred
    // languages. The widget is accepted so that call sites read like every other provider
    // lookup: one set serves the whole process.
    static const AppLocalizations &of(const QWidget *widget = nullptr);
    // Throws UnsupportedLocaleError for a locale whose language is neither English nor French.
    static void setCurrent(const QLocale &locale);
    // Emits localeChanged() whenever setCurrent() switches to the other set.
    static LocaleNotifier &notifier();
    // The supported locale of the first preferred language (BCP 47 tags, most preferred
    // first) that has one, else English: German gives English, French (Canada) gives French.
    static QLocale resolveLocale(const QStringList &preferredLanguages);

    // Counted nouns, singular for 0 and 1: pass 2 for the plural label.
    virtual QString scene(qint64 count) const = 0;
    virtual QString setting(qint64 count) const = 0;
    virtual QString fixture(qint64 count) const = 0;
    virtual QString device(qint64 count) const = 0;
    virtual QString effect(qint64 count) const = 0;
    virtual QString effectMix(qint64 count) const = 0;
    virtual QString layer(qint64 count) const = 0;
    virtual QString filter(qint64 count) const = 0;
    virtual QString parameter(qint64 count) const = 0;
    virtual QString colorScheme(qint64 count) const = 0;
    virtual QString midiPort(qint64 count) const = 0;
    virtual QString midiBinding(qint64 count) const = 0;
    virtual QString light(qint64 count) const = 0;

    virtual QString library() const = 0;

    virtual QString checkForUpdates() const = 0;
    virtual QString file() const = 0;
    virtual QString save() const = 0;
    virtual QString view() const = 0;
    virtual QString window() const = 0;
    virtual QString audioDeviceNotConnected() const = 0;
    // The platform's own menu items, which Linux does not label for us.
    virtual QString aboutKelvora() const = 0;
    virtual QString quitKelvora() const = 0;
    virtual QString toggleFullScreen() const = 0;
    virtual QString minimize() const = 0;
    virtual QString zoom() const = 0;
    // Shown in place of the application when it cannot run.
    virtual QString engineLibraryCouldNotBeLoaded() const = 0;
    virtual QString engineCouldNotStart() const = 0;

    virtual QString continueTutorial() const = 0;
    virtual QString doYouWantToContinueTheTutorial() const = 0;
    virtual QString dismiss() const = 0;
    // "Continue"; the plain name is a keyword.
    virtual QString continueLabel() const = 0;
    virtual QString welcomeToKelvora() const = 0;
    virtual QString thisTutorialWillGuideYou() const = 0;
    virtual QString configureAudioInput() const = 0;
    virtual QString firstConfigureYourAudioInput() const = 0;
    virtual QString greatNextAddAFixtureDevice() const = 0;
    virtual QString addAFixtureDevice() const = 0;
    virtual QString aFixtureDeviceIsAPhysicalLight() const = 0;
    virtual QString greatNextAddAFixture() const = 0;
    virtual QString addAFixture() const = 0;
    virtual QString fixturesAreVirtualLights() const = 0;
    virtual QString greatNextCreateAScene() const = 0;
    virtual QString createAScene() const = 0;
    virtual QString scenesRunEffectsOnYourFixtures() const = 0;
    virtual QString addOneOrMoreFixtureToYourScene() const = 0;
    virtual QString selectAnEffectMix() const = 0;
    virtual QString nowAssignAnEffectMix() const = 0;
    virtual QString activateYourScene() const = 0;
    virtual QString pressThePlayButton() const = 0;
    virtual QString enjoyKelvora() const = 0;
    virtual QString youNowKnowTheBasics() const = 0;
    virtual QString next() const = 0;
    virtual QString skip() const = 0;
    virtual QString finish() const = 0;
    virtual QString close() const = 0;
    // The standard label of a dialog's Cancel button.
    virtual QString cancel() const = 0;

    virtual QString updateAvailable() const = 0;
    virtual QString updateRequired() const = 0;
    virtual QString updateFailed() const = 0;
    virtual QString upToDate() const = 0;
    virtual QString downloadingUpdate() const = 0;
    virtual QString installingUpdate() const = 0;
    virtual QString anErrorOccurred() const = 0;
    virtual QString retry() const = 0;
    virtual QString theUpdateIsReadyToInstall() const = 0;
    virtual QString notNow() const = 0;
    virtual QString restartNow() const = 0;
    virtual QString thisVersionIsNoLongerSupported() const = 0;
    virtual QString thisUpdateMustBeInstalledFromAFreshDownload() const = 0;
    virtual QString download() const = 0;
    virtual QString remindMeLater() const = 0;
    virtual QString skipThisVersion() const = 0;
    virtual QString updateDownloaded() const = 0;
    virtual QString checkingForUpdate() const = 0;
    virtual QString acknowledgments() const = 0;
    virtual QString back() const = 0;

    virtual QString importingFiles() const = 0;
    virtual QString importComplete() const = 0;
    // current counts from 1.
    virtual QString importingFile(qint64 current, qint64 total) const = 0;
    virtual QString errorImporting(const QString &file, const QString &error) const = 0;
    virtual QString filesImported(qint64 count) const = 0;

    virtual QString remove() const = 0;

    // Titles of the colour editors' tool panels; color() also names the colour parameter kind.
    virtual QString color() const = 0;
    virtual QString modifiedColor() const = 0;

    // Editors of stored items.
    virtual QString undo() const = 0;
    virtual QString unsavedChanges() const = 0;
    virtual QString doYouWantToSaveYourChanges() const = 0;
    virtual QString dontSave() const = 0;

    // Library lists: row actions, name prompts and alerts.
    virtual QString rename() const = 0;
    virtual QString duplicate() const = 0;
    // "Delete"; the plain name is a keyword.
    virtual QString deleteLabel() const = 0;
    virtual QString updateEmbedded() const = 0;
    // "Export"; the plain name is a keyword.
    virtual QString exportLabel() const = 0;
    virtual QString create() const = 0;
    virtual QString saveAs() const = 0;
    virtual QString update() const = 0;
    virtual QString exportFailed() const = 0;
    virtual QString createEffect() const = 0;
    virtual QString enterANewEffectName() const = 0;
    virtual QString areYouSureYouWantToDeleteThisEffect() const = 0;
    virtual QString thisWillUpdateAllEmbeddedEffects() const = 0;
    virtual QString createColorScheme() const = 0;
    virtual QString enterANewColorSchemeName() const = 0;
    virtual QString areYouSureYouWantToDeleteThisColorScheme() const = 0;
    virtual QString createEffectMix() const = 0;
    virtual QString areYouSureYouWantToDeleteThisEffectMix() const = 0;

    virtual QString addParameter() const = 0;
    virtual QString name() const = 0;
    virtual QString add() const = 0;
    // Kinds of effect parameter; "float" is a keyword.
    virtual QString integer() const = 0;
    virtual QString floatLabel() const = 0;
    virtual QString boolean() const = 0;

    // Effect mixes: the layer editor and the load-effect-mix dialog.
    virtual QString blend() const = 0;
    virtual QString layerHasNoEffect() const = 0;
    virtual QString layerEffectNotInLibrary() const = 0;
    virtual QString selectEffectMixToLoad() const = 0;
    virtual QString loadingWillReplaceTheCurrentEffectMix() const = 0;
    virtual QString blankEffectMix() const = 0;
    virtual QString load() const = 0;

    // The effect-mix pane.
    virtual QString loadFromLibrary() const = 0;
    virtual QString saveToLibraryAs() const = 0;
    virtual QString enterANewEffectMixName() const = 0;

    // The fixtures tab.
    virtual QString enterAFixtureName() const = 0;
    virtual QString areYouSureYouWantToDeleteThisFixture() const = 0;
    virtual QString toConnectThisFixtureToPhysicalLights() const = 0;
    virtual QString addMappedDevice() const = 0;
    virtual QString mappingStart() const = 0;
    virtual QString mappingEnd() const = 0;

    // Fixture devices: details, discovery and pairing.
    virtual QString model() const = 0;
    virtual QString fps() const = 0;
    virtual QString maxBrightness() const = 0;
    // current counts from 1.
    virtual QString addingFixture(qint64 current, qint64 total) const = 0;
    virtual QString fixturesAdded(qint64 count) const = 0;
    virtual QString putNanoleafIntoPairingMode(const QString &name) const = 0;
    virtual QString errorAddingFixture(const QString &name, const QString &error) const = 0;
    // The scenes page and the MIDI binding dialog.
    virtual QString enterANewSceneName() const = 0;
    // The placeholder of a scene copy's name.
    virtual QString enterANewSceneNameForCopy() const = 0;
    virtual QString areYouSureYouWantToDeleteThisScene() const = 0;
    virtual QString addMidiBinding() const = 0;
    virtual QString pressTheButtonOnYourMidiController() const = 0;
    // The channel as players count it, from 1.
    virtual QString midiChannel(const QString &channel) const = 0;
    virtual QString midiNote(const QString &note) const = 0;
    virtual QString thisWillReplaceBindingTo(const QString &description) const = 0;
    virtual QString couldNotAddTheMidiBinding(const QString &error) const = 0;

    // Scenes: the scene editor, its colour-scheme pane and the create-scene dialog.
    virtual QString loadAnEffectMixToThisFixture() const = 0;
    virtual QString selectColorSchemeToLoad() const = 0;
    virtual QString loadingWillReplaceTheCurrentColorScheme() const = 0;
    // The placeholder of the create-scene dialog's name field.

protected:
    // A value for a pattern's named argument: a count or a text inserted verbatim.
    struct Argument
    {
        const char16_t *name;
        std::variant<qint64, QString> value;
    };

    explicit AppLocalizations(const QString &localeName);

    // The text of an ICU message pattern in this set's locale. A count selects its plural form
    // with "{count, plural, =0{...} one{...} other{...}}" by the locale's CLDR rules and is
    // written compact with "{count, number, ::compact-short}" (1.2K, "1,2 k"). As in every
    // such pattern, a doubled apostrophe shows as one. Call from the UI thread only.
    QString message(QStringView pattern, std::initializer_list<Argument> arguments = {}) const;

private:
    struct Formats;

    QString m_localeName;
    std::unique_ptr<Formats> m_formats;
};

// The supported language codes, in order of preference when nothing else decides.
const QStringList &supportedLanguageCodes();

// The language subtag of a locale given as a BCP 47 tag or a locale name ("fr-CA", "fr_CA"),
// with deprecated codes replaced by their preferred values ("iw" gives "he", "mo" gives "ro").
QString canonicalLanguageCode(const QString &languageTag);

// True exactly when the canonical language code is "en" or "fr".
bool isSupported(const QLocale &locale);
bool isSupported(const QString &languageTag);

// The set for a locale; throws UnsupportedLocaleError when isSupported() is false. The error
// names the locale by QLocale::name(), or by the tag as given.
const AppLocalizations &lookupAppLocalizations(const QLocale &locale);
const AppLocalizations &lookupAppLocalizations(const QString &languageTag);

// Whether the widget's set is the French one: labels of engine enumerations are fixed
// English and French pairs chosen by this.
bool isFrench(const QWidget *widget = nullptr);
