#pragma once

#include "l10n/app_localizations.h"

class AppLocalizationsFr final : public AppLocalizations
{
public:
    AppLocalizationsFr()
        : AppLocalizations(QStringLiteral("fr"))
    {}

    QString scene(qint64 count) const override
    {
        return plural(count,
                      {.zero = QStringLiteral("Scène"),
                       .one = QStringLiteral("Scène"),
                       .other = QStringLiteral("Scènes")});
    }
    QString library() const override { return QStringLiteral("Bibliothèque"); }
    QString setting(qint64 count) const override
    {
        return plural(count,
                      {.zero = QStringLiteral("Paramètre"),
                       .one = QStringLiteral("Paramètre"),
                       .other = QStringLiteral("Paramètres")});
    }

    QString checkForUpdates() const override
    {
        return QStringLiteral("Vérifier les mises à jour...");
    }
    QString file() const override { return QStringLiteral("Fichier"); }
    QString save() const override { return QStringLiteral("Enregistrer"); }
    QString view() const override { return QStringLiteral("Affichage"); }
    QString window() const override { return QStringLiteral("Fenêtre"); }
    QString audioDeviceNotConnected() const override
    {
        return QStringLiteral("Périphérique audio non connecté.");
    }
    QString aboutKelvora() const override { return QStringLiteral("À propos de Kelvora"); }
    QString quitKelvora() const override { return QStringLiteral("Quitter Kelvora"); }
    QString toggleFullScreen() const override { return QStringLiteral("Plein écran"); }
    QString minimize() const override { return QStringLiteral("Réduire"); }
    QString zoom() const override { return QStringLiteral("Zoom"); }
    QString engineLibraryCouldNotBeLoaded() const override
    {
        return QStringLiteral("Kelvora n'a pas pu charger son moteur d'éclairage.");
    }
    QString engineCouldNotStart() const override
    {
        return QStringLiteral("Le moteur d'éclairage de Kelvora n'a pas pu démarrer.");
    }

    QString continueTutorial() const override { return QStringLiteral("Continuer le tutoriel"); }
    QString doYouWantToContinueTheTutorial() const override
    {
        return QStringLiteral("Voulez-vous continuer le tutoriel là où vous l'avez laissé?");
    }
    QString dismiss() const override { return QStringLiteral("Ignorer"); }
    QString continueLabel() const override { return QStringLiteral("Continuer"); }
    QString welcomeToKelvora() const override { return QStringLiteral("Bienvenue dans Kelvora"); }
    QString thisTutorialWillGuideYou() const override
    {
        return QStringLiteral("Ce tutoriel vous guidera dans la configuration de votre audio, de "
                              "vos fixtures et de votre scène initiale.");
    }
    QString configureAudioInput() const override
    {
        return QStringLiteral("Configurer l'entrée audio");
    }
    QString firstConfigureYourAudioInput() const override
    {
        return QStringLiteral("Commencez par configurer votre périphérique d'entrée audio. Si "
                              "votre appareil comporte de nombreux canaux, veillez à désactiver "
                              "ceux que vous n'utiliserez pas à l'aide des interrupteurs.");
    }
    QString greatNextAddAFixtureDevice() const override
    {
        return QStringLiteral("Parfait ! Ajoutons maintenant un périphérique.");
    }
    QString addAFixtureDevice() const override { return QStringLiteral("Ajouter un périphérique"); }
    QString aFixtureDeviceIsAPhysicalLight() const override
    {
        return QStringLiteral("Un périphérique est un appareil d'éclairage physique, comme une "
                              "bande lumineuse ou une matrice. Utilisez le bouton + pour ajouter "
                              "votre premier périphérique. Si vous passez cette étape, vous "
                              "pourrez y revenir plus tard.");
    }
    QString greatNextAddAFixture() const override
    {
        return QStringLiteral("Parfait ! Ajoutons maintenant une fixture.");
    }
    QString addAFixture() const override { return QStringLiteral("Ajouter une fixture"); }
    QString fixturesAreVirtualLights() const override
    {
        return QStringLiteral("Les fixtures sont des lumières virtuelles qui exécutent des effets "
                              "dans vos scènes. Chaque fixture exécute un effet et peut être "
                              "associée à un ou plusieurs périphériques. Utilisez le bouton + "
                              "pour ajouter votre première fixture.");
    }
    QString greatNextCreateAScene() const override
    {
        return QStringLiteral("Parfait ! Créons maintenant une scène.");
    }
    QString createAScene() const override { return QStringLiteral("Créer une scène"); }
    QString scenesRunEffectsOnYourFixtures() const override
    {
        return QStringLiteral("Les scènes exécutent des effets sur vos fixtures. Utilisez le "
                              "bouton + pour créer une nouvelle scène et y ajouter votre "
                              "fixture.");
    }
    QString addOneOrMoreFixtureToYourScene() const override
    {
        return QStringLiteral("Ajoutez une ou plusieurs fixtures à votre scène.");
    }
    QString selectAnEffectMix() const override
    {
        return QStringLiteral("Sélectionner un mix d'effets");
    }
    QString nowAssignAnEffectMix() const override
    {
        return QStringLiteral("Attribuez maintenant un mix d'effets à votre fixture.");
    }
    QString activateYourScene() const override { return QStringLiteral("Activer votre scène"); }
    QString pressThePlayButton() const override
    {
        return QStringLiteral("Appuyez sur le bouton lecture pour activer votre scène. Vos "
                              "lumières physiques correspondront alors à la scène. Si une scène "
                              "n'est pas activée, vous pouvez tout de même la modifier. Cela "
                              "vous permet de modifier les scènes avant de les rendre actives.");
    }
    QString enjoyKelvora() const override { return QStringLiteral("Profitez de Kelvora"); }
    QString youNowKnowTheBasics() const override
    {
        return QStringLiteral("Vous connaissez maintenant les bases de Kelvora.");
    }
    QString next() const override { return QStringLiteral("Suivant"); }
    QString skip() const override { return QStringLiteral("Passer"); }
    QString finish() const override { return QStringLiteral("Terminer"); }
    QString close() const override { return QStringLiteral("Fermer"); }
    QString cancel() const override { return QStringLiteral("Annuler"); }

    QString updateAvailable() const override { return QStringLiteral("Mise à jour disponible"); }
    QString updateRequired() const override { return QStringLiteral("Mise à jour requise"); }
    QString updateFailed() const override { return QStringLiteral("Échec de la mise à jour"); }
    QString upToDate() const override { return QStringLiteral("À jour"); }
    QString downloadingUpdate() const override
    {
        return QStringLiteral("Téléchargement de la mise à jour…");
    }
    QString installingUpdate() const override
    {
        return QStringLiteral("Installation de la mise à jour…");
    }
    QString anErrorOccurred() const override
    {
        return QStringLiteral("Une erreur s'est produite. Veuillez réessayer.");
    }
    QString retry() const override { return QStringLiteral("Réessayer"); }
    QString theUpdateIsReadyToInstall() const override
    {
        return QStringLiteral("La mise à jour est prête à être installée.");
    }
    QString notNow() const override { return QStringLiteral("Pas maintenant"); }
    QString restartNow() const override { return QStringLiteral("Redémarrer maintenant"); }
    QString thisVersionIsNoLongerSupported() const override
    {
        return QStringLiteral("Cette version n'est plus prise en charge. Veuillez mettre à jour "
                              "pour continuer.");
    }
    QString thisUpdateMustBeInstalledFromAFreshDownload() const override
    {
        return QStringLiteral("Cette mise à jour doit être installée à partir d'un nouveau "
                              "téléchargement.");
    }
    QString download() const override { return QStringLiteral("Télécharger"); }
    QString remindMeLater() const override { return QStringLiteral("Me le rappeler plus tard"); }
    QString skipThisVersion() const override { return QStringLiteral("Ignorer cette version"); }
    QString updateDownloaded() const override { return QStringLiteral("Mise à jour téléchargée"); }
    QString checkingForUpdate() const override
    {
        return QStringLiteral("Vérification des mises à jour...");
    }
    QString acknowledgments() const override { return QStringLiteral("Reconnaissances"); }
    QString back() const override { return QStringLiteral("Retour"); }

    QString importingFiles() const override { return QStringLiteral("Importation des fichiers"); }
    QString importComplete() const override { return QStringLiteral("Importation terminée"); }
    QString importingFile(qint64 current, qint64 total) const override
    {
        return QStringLiteral("Importation du fichier %1 sur %2")
            .arg(compactNumber(current), compactNumber(total));
    }
    QString errorImporting(const QString &file, const QString &error) const override
    {
        return QStringLiteral("Erreur lors de l'importation de %1 : %2").arg(file, error);
    }
    QString filesImported(qint64 count) const override
    {
        return plural(count,
                      {.zero = QStringLiteral("Aucun fichier importé."),
                       .one = QStringLiteral("1 fichier importé."),
                       .other = compactNumber(count) + QStringLiteral(" fichiers importés.")});
    }

    QString remove() const override { return QStringLiteral("Supprimer"); }
};
