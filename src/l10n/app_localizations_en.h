#pragma once

#include "l10n/app_localizations.h"

class AppLocalizationsEn final : public AppLocalizations
{
public:
    AppLocalizationsEn()
        : AppLocalizations(QStringLiteral("en"))
    {}

    QString scene(qint64 count) const override
    {
        return message(u"{count, plural, =0{Scene} one{Scene} other{Scenes}}", {{u"count", count}});
    }
    QString setting(qint64 count) const override
    {
        return message(u"{count, plural, =0{Setting} one{Setting} other{Settings}}",
                       {{u"count", count}});
    }
    QString fixture(qint64 count) const override
    {
        return message(u"{count, plural, =0{Fixture} one{Fixture} other{Fixtures}}",
                       {{u"count", count}});
    }
    QString device(qint64 count) const override
    {
        return message(u"{count, plural, =0{Device} one{Device} other{Devices}}",
                       {{u"count", count}});
    }
    QString effect(qint64 count) const override
    {
        return message(u"{count, plural, =0{Effect} one{Effect} other{Effects}}",
                       {{u"count", count}});
    }
    QString effectMix(qint64 count) const override
    {
        return message(u"{count, plural, =0{Effect Mix} one{Effect Mix} other{Effect Mixes}}",
                       {{u"count", count}});
    }
    QString layer(qint64 count) const override
    {
        return message(u"{count, plural, =0{Layer} one{Layer} other{Layers}}", {{u"count", count}});
    }
    QString filter(qint64 count) const override
    {
        return message(u"{count, plural, =0{Filter} one{Filter} other{Filters}}",
                       {{u"count", count}});
    }
    QString parameter(qint64 count) const override
    {
        return message(u"{count, plural, =0{Parameter} one{Parameter} other{Parameters}}",
                       {{u"count", count}});
    }
    QString colorScheme(qint64 count) const override
    {
        return message(u"{count, plural, =0{Color Scheme} one{Color Scheme} other{Color Schemes}}",
                       {{u"count", count}});
    }
    QString midiPort(qint64 count) const override
    {
        return message(u"{count, plural, =0{MIDI Port} one{MIDI Port} other{MIDI Ports}}",
                       {{u"count", count}});
    }
    QString midiBinding(qint64 count) const override
    {
        return message(u"{count, plural, =0{MIDI Binding} one{MIDI Binding} other{MIDI Bindings}}",
                       {{u"count", count}});
    }
    QString light(qint64 count) const override
    {
        return message(u"{count, plural, =0{Light} one{Light} other{Lights}}", {{u"count", count}});
    }

    QString library() const override { return message(u"Library"); }

    QString checkForUpdates() const override { return message(u"Check for updates..."); }
    QString file() const override { return message(u"File"); }
    QString save() const override { return message(u"Save"); }
    QString view() const override { return message(u"View"); }
    QString window() const override { return message(u"Window"); }
    QString audioDeviceNotConnected() const override
    {
        return message(u"Audio device not connected.");
    }
    QString aboutKelvora() const override { return message(u"About Kelvora"); }
    QString quitKelvora() const override { return message(u"Quit Kelvora"); }
    QString toggleFullScreen() const override { return message(u"Toggle Full Screen"); }
    QString minimize() const override { return message(u"Minimize"); }
    QString zoom() const override { return message(u"Zoom"); }
    QString engineLibraryCouldNotBeLoaded() const override
    {
        return message(u"Kelvora could not load its lighting engine.");
    }
    QString engineCouldNotStart() const override
    {
        return message(u"Kelvora's lighting engine could not start.");
    }

    QString continueTutorial() const override { return message(u"Continue Tutorial"); }
    QString doYouWantToContinueTheTutorial() const override
    {
        return message(u"Do you want to continue the tutorial where you left off?");
    }
    QString dismiss() const override { return message(u"Dismiss"); }
    QString continueLabel() const override { return message(u"Continue"); }
    QString welcomeToKelvora() const override { return message(u"Welcome to Kelvora"); }
    QString thisTutorialWillGuideYou() const override
    {
        return message(u"This tutorial will guide you through setting up your audio, light "
                       "fixtures, and initial scene.");
    }
    QString configureAudioInput() const override { return message(u"Configure Audio Input"); }
    QString firstConfigureYourAudioInput() const override
    {
        return message(u"First, configure your audio input device. If your device has many "
                       "channels, make sure to disable the ones you aren't going to use "
                       "with the toggles.");
    }
    QString greatNextAddAFixtureDevice() const override
    {
        return message(u"Great! Next let's add a fixture device.");
    }
    QString addAFixtureDevice() const override { return message(u"Add a Fixture Device"); }
    QString aFixtureDeviceIsAPhysicalLight() const override
    {
        return message(u"A fixture device is a physical light device, like a light strip or "
                       "array. Use the + button to add your first fixture device. If you "
                       "skip this step you can come back to it later.");
    }
    QString greatNextAddAFixture() const override
    {
        return message(u"Great! Next let's add a fixture.");
    }
    QString addAFixture() const override { return message(u"Add a Fixture"); }
    QString fixturesAreVirtualLights() const override
    {
        return message(u"Fixtures are virtual lights that run effects in your scenes. Each "
                       "fixture runs one effect and can map to one or more physical "
                       "devices. Use the + button to add your first fixture.");
    }
    QString greatNextCreateAScene() const override
    {
        return message(u"Great! Next let's create a scene.");
    }
    QString createAScene() const override { return message(u"Create a Scene"); }
    QString scenesRunEffectsOnYourFixtures() const override
    {
        return message(u"Scenes run effects on your fixtures. Use the + button to create a "
                       "new scene and add your fixture to it.");
    }
    QString addOneOrMoreFixtureToYourScene() const override
    {
        return message(u"Add one or more fixture to your scene.");
    }
    QString selectAnEffectMix() const override { return message(u"Select an Effect Mix"); }
    QString nowAssignAnEffectMix() const override
    {
        return message(u"Now assign an effect mix to your fixture.");
    }
    QString activateYourScene() const override { return message(u"Activate your Scene"); }
    QString pressThePlayButton() const override
    {
        return message(u"Press the play button to activate your scene. This will make your "
                       "physical lights match the scene. If a scene is not activated you "
                       "can still edit it. This is so that you can edit scenes before "
                       "making them live.");
    }
    QString enjoyKelvora() const override { return message(u"Enjoy Kelvora"); }
    QString youNowKnowTheBasics() const override
    {
        return message(u"You now know the basics of using Kelvora.");
    }
    QString next() const override { return message(u"Next"); }
    QString skip() const override { return message(u"Skip"); }
    QString finish() const override { return message(u"Finish"); }
    QString close() const override { return message(u"Close"); }
    QString cancel() const override { return message(u"Cancel"); }

    QString updateAvailable() const override { return message(u"Update available"); }
    QString updateRequired() const override { return message(u"Update required"); }
    QString updateFailed() const override { return message(u"Update failed"); }
    QString upToDate() const override { return message(u"Up to date."); }
    QString downloadingUpdate() const override { return message(u"Downloading update…"); }
    QString installingUpdate() const override { return message(u"Installing update…"); }
    QString anErrorOccurred() const override
    {
        return message(u"An error occurred. Please try again.");
    }
    QString retry() const override { return message(u"Retry"); }
    QString theUpdateIsReadyToInstall() const override
    {
        return message(u"The update is ready to install.");
    }
    QString notNow() const override { return message(u"Not now"); }
    QString restartNow() const override { return message(u"Restart now"); }
    QString thisVersionIsNoLongerSupported() const override
    {
        return message(u"This version is no longer supported. Please update to continue.");
    }
    QString thisUpdateMustBeInstalledFromAFreshDownload() const override
    {
        return message(u"This update must be installed from a fresh download.");
    }
    QString download() const override { return message(u"Download"); }
    QString remindMeLater() const override { return message(u"Remind me later"); }
    QString skipThisVersion() const override { return message(u"Skip this version"); }
    QString updateDownloaded() const override { return message(u"Update downloaded"); }
    QString checkingForUpdate() const override { return message(u"Checking for update..."); }
    QString acknowledgments() const override { return message(u"Acknowledgments"); }
    QString back() const override { return message(u"Back"); }

    QString importingFiles() const override { return message(u"Importing Files"); }
    QString importComplete() const override { return message(u"Import Complete"); }
    QString importingFile(qint64 current, qint64 total) const override
    {
        return message(u"Importing file {current, number, ::compact-short} of "
                       u"{total, number, ::compact-short}",
                       {{u"current", current}, {u"total", total}});
    }
    QString errorImporting(const QString &file, const QString &error) const override
    {
        return message(u"Error importing {file}: {error}", {{u"file", file}, {u"error", error}});
    }
    QString filesImported(qint64 count) const override
    {
        return message(u"{count, plural, =0{No files imported.} one{1 file imported.} "
                       u"other{{count, number, ::compact-short} files imported.}}",
                       {{u"count", count}});
    }

    QString remove() const override { return message(u"Remove"); }

    QString color() const override { return message(u"Color"); }
    QString modifiedColor() const override { return message(u"Modified Color"); }

    QString undo() const override { return message(u"Undo"); }
    QString unsavedChanges() const override { return message(u"Unsaved Changes"); }
    QString doYouWantToSaveYourChanges() const override
    {
        return message(u"Do you want to save your changes?");
    }
    QString dontSave() const override { return message(u"Don''t Save"); }

    QString rename() const override { return message(u"Rename"); }
    QString duplicate() const override { return message(u"Duplicate"); }
    QString deleteLabel() const override { return message(u"Delete"); }
    QString updateEmbedded() const override { return message(u"Update Embedded"); }
    QString exportLabel() const override { return message(u"Export"); }
    QString create() const override { return message(u"Create"); }
    QString saveAs() const override { return message(u"Save As"); }
    QString update() const override { return message(u"Update"); }
    QString exportFailed() const override { return message(u"Export Failed"); }
    QString createEffect() const override { return message(u"Create Effect"); }
    QString enterANewEffectName() const override { return message(u"Enter a new effect name"); }
    QString areYouSureYouWantToDeleteThisEffect() const override
    {
        return message(u"Are you sure you want to delete this effect?");
    }
    QString thisWillUpdateAllEmbeddedEffects() const override
    {
        return message(u"This will update all embedded effects in scenes and in the library. "
                       u"Best effort will be made to transition parameters. All live scenes will "
                       u"be recompiled.");
    }
    QString createColorScheme() const override { return message(u"Create Color Scheme"); }
    QString enterANewColorSchemeName() const override
    {
        return message(u"Enter a new color scheme name");
    }
    QString areYouSureYouWantToDeleteThisColorScheme() const override
    {
        return message(u"Are you sure you want to delete this color scheme?");
    }
    QString createEffectMix() const override { return message(u"Create Effect Mix"); }
    QString areYouSureYouWantToDeleteThisEffectMix() const override
    {
        return message(u"Are you sure you want to delete this effect mix?");
    }

    QString addParameter() const override { return message(u"Add Parameter"); }
    QString name() const override { return message(u"Name"); }
    QString add() const override { return message(u"Add"); }
    QString integer() const override { return message(u"Integer"); }
    QString floatLabel() const override { return message(u"Float"); }
    QString boolean() const override { return message(u"Boolean"); }

    QString blend() const override { return message(u"Blend"); }
    QString layerHasNoEffect() const override { return message(u"This layer has no effect."); }
    QString layerEffectNotInLibrary() const override
    {
        return message(u"This layer''s effect is no longer in the library.");
    }
    QString selectEffectMixToLoad() const override { return message(u"Select Effect Mix to Load"); }
    QString loadingWillReplaceTheCurrentEffectMix() const override
    {
        return message(u"Loading will replace the current effect mix.");
    }
    QString blankEffectMix() const override { return message(u"Blank Effect Mix"); }
    QString load() const override { return message(u"Load"); }

    QString loadFromLibrary() const override { return message(u"Load from Library"); }
    QString saveToLibraryAs() const override { return message(u"Save to Library As"); }
    QString enterANewEffectMixName() const override
    {
        return message(u"Enter a new effect mix name");
    }

    QString enterAFixtureName() const override { return message(u"Enter a fixture name"); }
    QString areYouSureYouWantToDeleteThisFixture() const override
    {
        return message(u"Are you sure you want to delete this fixture? This will also remove it "
                       u"from all scenes that use it.");
    }
    QString toConnectThisFixtureToPhysicalLights() const override
    {
        return message(u"To connect this fixture to physical lights, add fixture devices and map "
                       u"them to this fixture.");
    }
    QString addMappedDevice() const override { return message(u"Add Mapped Device"); }
    QString mappingStart() const override { return message(u"Start"); }
    QString mappingEnd() const override { return message(u"End"); }

    QString model() const override { return message(u"Model"); }
    QString fps() const override { return message(u"FPS"); }
    QString maxBrightness() const override { return message(u"Max Brightness"); }
    QString addingFixture(qint64 current, qint64 total) const override
    {
        return message(u"Adding fixture {current, number, ::compact-short} of "
                       u"{total, number, ::compact-short}.",
                       {{u"current", current}, {u"total", total}});
    }
    QString fixturesAdded(qint64 count) const override
    {
        return message(u"{count, plural, =0{No fixtures added.} one{Added 1 fixture.} "
                       u"other{Added {count, number, ::compact-short} fixtures.}}",
                       {{u"count", count}});
    }
    QString putNanoleafIntoPairingMode(const QString &name) const override
    {
        return message(u"Please put Nanoleaf {name} into pairing\nmode by holding down the power "
                       u"for 5 seconds\nuntil the lights start flashing.",
                       {{u"name", name}});
    }
    QString errorAddingFixture(const QString &name, const QString &error) const override
    {
        return message(u"Error adding fixture {name}: {error}",
                       {{u"name", name}, {u"error", error}});
    }
    QString enterANewSceneName() const override { return message(u"Enter a new scene name"); }
    QString enterANewSceneNameForCopy() const override
    {
        return message(u"Enter a new scene name");
    }
    QString areYouSureYouWantToDeleteThisScene() const override
    {
        return message(u"Are you sure you want to delete this scene?");
    }
    QString addMidiBinding() const override { return message(u"Add MIDI Binding"); }
    QString pressTheButtonOnYourMidiController() const override
    {
        return message(u"Press the button on your MIDI controller to bind to this action.");
    }
    QString midiChannel(const QString &channel) const override
    {
        return message(u"Channel {channel}", {{u"channel", channel}});
    }
    QString midiNote(const QString &note) const override
    {
        return message(u"Note {note}", {{u"note", note}});
    }
    QString thisWillReplaceBindingTo(const QString &description) const override
    {
        return message(u"This will replace binding to {description}.",
                       {{u"description", description}});
    }
    QString couldNotAddTheMidiBinding(const QString &error) const override
    {
        return message(u"The MIDI binding could not be added: {error}", {{u"error", error}});
    }

    QString loadAnEffectMixToThisFixture() const override
    {
        return message(u"Load an effect mix to this fixture.");
    }
    QString selectColorSchemeToLoad() const override
    {
        return message(u"Select Color Scheme to Load");
    }
    QString loadingWillReplaceTheCurrentColorScheme() const override
    {
        return message(u"Loading will replace the current color scheme.");
    }
};
