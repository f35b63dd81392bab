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
        return plural(count,
                      {.zero = QStringLiteral("Scene"),
                       .one = QStringLiteral("Scene"),
                       .other = QStringLiteral("Scenes")});
    }
    QString library() const override { return QStringLiteral("Library"); }
    QString setting(qint64 count) const override
    {
        return plural(count,
                      {.zero = QStringLiteral("Setting"),
                       .one = QStringLiteral("Setting"),
                       .other = QStringLiteral("Settings")});
    }

    QString checkForUpdates() const override { return QStringLiteral("Check for updates..."); }
    QString file() const override { return QStringLiteral("File"); }
    QString save() const override { return QStringLiteral("Save"); }
    QString view() const override { return QStringLiteral("View"); }
    QString window() const override { return QStringLiteral("Window"); }
    QString audioDeviceNotConnected() const override
    {
        return QStringLiteral("Audio device not connected.");
    }
    QString aboutKelvora() const override { return QStringLiteral("About Kelvora"); }
    QString quitKelvora() const override { return QStringLiteral("Quit Kelvora"); }
    QString toggleFullScreen() const override { return QStringLiteral("Toggle Full Screen"); }
    QString minimize() const override { return QStringLiteral("Minimize"); }
    QString zoom() const override { return QStringLiteral("Zoom"); }
    QString engineLibraryCouldNotBeLoaded() const override
    {
        return QStringLiteral("Kelvora could not load its lighting engine.");
    }
    QString engineCouldNotStart() const override
    {
        return QStringLiteral("Kelvora's lighting engine could not start.");
    }

    QString continueTutorial() const override { return QStringLiteral("Continue Tutorial"); }
    QString doYouWantToContinueTheTutorial() const override
    {
        return QStringLiteral("Do you want to continue the tutorial where you left off?");
    }
    QString dismiss() const override { return QStringLiteral("Dismiss"); }
    QString continueLabel() const override { return QStringLiteral("Continue"); }
    QString welcomeToKelvora() const override { return QStringLiteral("Welcome to Kelvora"); }
    QString thisTutorialWillGuideYou() const override
    {
        return QStringLiteral("This tutorial will guide you through setting up your audio, light "
                              "fixtures, and initial scene.");
    }
    QString configureAudioInput() const override { return QStringLiteral("Configure Audio Input"); }
    QString firstConfigureYourAudioInput() const override
    {
        return QStringLiteral("First, configure your audio input device. If your device has many "
                              "channels, make sure to disable the ones you aren't going to use "
                              "with the toggles.");
    }
    QString greatNextAddAFixtureDevice() const override
    {
        return QStringLiteral("Great! Next let's add a fixture device.");
    }
    QString addAFixtureDevice() const override { return QStringLiteral("Add a Fixture Device"); }
    QString aFixtureDeviceIsAPhysicalLight() const override
    {
        return QStringLiteral("A fixture device is a physical light device, like a light strip or "
                              "array. Use the + button to add your first fixture device. If you "
                              "skip this step you can come back to it later.");
    }
    QString greatNextAddAFixture() const override
    {
        return QStringLiteral("Great! Next let's add a fixture.");
    }
    QString addAFixture() const override { return QStringLiteral("Add a Fixture"); }
    QString fixturesAreVirtualLights() const override
    {
        return QStringLiteral("Fixtures are virtual lights that run effects in your scenes. Each "
                              "fixture runs one effect and can map to one or more physical "
                              "devices. Use the + button to add your first fixture.");
    }
    QString greatNextCreateAScene() const override
    {
        return QStringLiteral("Great! Next let's create a scene.");
    }
    QString createAScene() const override { return QStringLiteral("Create a Scene"); }
    QString scenesRunEffectsOnYourFixtures() const override
    {
        return QStringLiteral("Scenes run effects on your fixtures. Use the + button to create a "
                              "new scene and add your fixture to it.");
    }
    QString addOneOrMoreFixtureToYourScene() const override
    {
        return QStringLiteral("Add one or more fixture to your scene.");
    }
    QString selectAnEffectMix() const override { return QStringLiteral("Select an Effect Mix"); }
    QString nowAssignAnEffectMix() const override
    {
        return QStringLiteral("Now assign an effect mix to your fixture.");
    }
    QString activateYourScene() const override { return QStringLiteral("Activate your Scene"); }
    QString pressThePlayButton() const override
    {
        return QStringLiteral("Press the play button to activate your scene. This will make your "
                              "physical lights match the scene. If a scene is not activated you "
                              "can still edit it. This is so that you can edit scenes before "
                              "making them live.");
    }
    QString enjoyKelvora() const override { return QStringLiteral("Enjoy Kelvora"); }
    QString youNowKnowTheBasics() const override
    {
        return QStringLiteral("You now know the basics of using Kelvora.");
    }
    QString next() const override { return QStringLiteral("Next"); }
    QString skip() const override { return QStringLiteral("Skip"); }
    QString finish() const override { return QStringLiteral("Finish"); }
    QString close() const override { return QStringLiteral("Close"); }
    QString cancel() const override { return QStringLiteral("Cancel"); }

    QString updateAvailable() const override { return QStringLiteral("Update available"); }
    QString updateRequired() const override { return QStringLiteral("Update required"); }
    QString updateFailed() const override { return QStringLiteral("Update failed"); }
    QString upToDate() const override { return QStringLiteral("Up to date."); }
    QString downloadingUpdate() const override { return QStringLiteral("Downloading update…"); }
    QString installingUpdate() const override { return QStringLiteral("Installing update…"); }
    QString anErrorOccurred() const override
    {
        return QStringLiteral("An error occurred. Please try again.");
    }
    QString retry() const override { return QStringLiteral("Retry"); }
    QString theUpdateIsReadyToInstall() const override
    {
        return QStringLiteral("The update is ready to install.");
    }
    QString notNow() const override { return QStringLiteral("Not now"); }
    QString restartNow() const override { return QStringLiteral("Restart now"); }
    QString thisVersionIsNoLongerSupported() const override
    {
        return QStringLiteral("This version is no longer supported. Please update to continue.");
    }
    QString thisUpdateMustBeInstalledFromAFreshDownload() const override
    {
        return QStringLiteral("This update must be installed from a fresh download.");
    }
    QString download() const override { return QStringLiteral("Download"); }
    QString remindMeLater() const override { return QStringLiteral("Remind me later"); }
    QString skipThisVersion() const override { return QStringLiteral("Skip this version"); }
    QString updateDownloaded() const override { return QStringLiteral("Update downloaded"); }
    QString checkingForUpdate() const override { return QStringLiteral("Checking for update..."); }
    QString acknowledgments() const override { return QStringLiteral("Acknowledgments"); }
    QString back() const override { return QStringLiteral("Back"); }

    QString importingFiles() const override { return QStringLiteral("Importing Files"); }
    QString importComplete() const override { return QStringLiteral("Import Complete"); }
    QString importingFile(qint64 current, qint64 total) const override
    {
        return QStringLiteral("Importing file %1 of %2")
            .arg(compactNumber(current), compactNumber(total));
    }
    QString errorImporting(const QString &file, const QString &error) const override
    {
        return QStringLiteral("Error importing %1: %2").arg(file, error);
    }
    QString filesImported(qint64 count) const override
    {
        return plural(count,
                      {.zero = QStringLiteral("No files imported."),
                       .one = QStringLiteral("1 file imported."),
                       .other = compactNumber(count) + QStringLiteral(" files imported.")});
    }

    QString remove() const override { return QStringLiteral("Remove"); }
};
