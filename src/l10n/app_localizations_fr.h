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
        return message(u"{count, plural, =0{Scène} one{Scène} other{Scènes}}", {{u"count", count}});
    }
    QString setting(qint64 count) const override
    {
        return message(u"{count, plural, =0{Paramètre} one{Paramètre} other{Paramètres}}",
                       {{u"count", count}});
    }
    QString fixture(qint64 count) const override
    {
        return message(u"{count, plural, =0{Luminaire} one{Luminaire} other{Luminaires}}",
                       {{u"count", count}});
    }
    QString device(qint64 count) const override
    {
        return message(u"{count, plural, =0{Périphérique} one{Périphérique} other{Périphériques}}",
                       {{u"count", count}});
    }
    QString effect(qint64 count) const override
    {
        return message(u"{count, plural, =0{Effet} one{Effet} other{Effets}}", {{u"count", count}});
    }
    QString effectMix(qint64 count) const override
    {
        return message(
            u"{count, plural, =0{Mix d''effets} one{Mix d''effets} other{Mix d''effets}}",
            {{u"count", count}});
    }
    QString layer(qint64 count) const override
    {
        return message(u"{count, plural, =0{Couche} one{Couche} other{Couches}}",
                       {{u"count", count}});
    }
    QString filter(qint64 count) const override
    {
        return message(u"{count, plural, =0{Filtre} one{Filtre} other{Filtres}}",
                       {{u"count", count}});
    }
    QString parameter(qint64 count) const override
    {
        return message(u"{count, plural, =0{Paramètre} one{Paramètre} other{Paramètres}}",
                       {{u"count", count}});
    }
    QString colorScheme(qint64 count) const override
    {
        return message(u"{count, plural, =0{Schéma de couleurs} one{Schéma de couleurs} "
                       u"other{Schémas de couleurs}}",
                       {{u"count", count}});
    }
    QString midiPort(qint64 count) const override
    {
        return message(u"{count, plural, =0{Port MIDI} one{Port MIDI} other{Ports MIDI}}",
                       {{u"count", count}});
    }
    QString midiBinding(qint64 count) const override
    {
        return message(u"{count, plural, =0{Liaison MIDI} one{Liaison MIDI} other{Liaisons MIDI}}",
                       {{u"count", count}});
    }
    QString light(qint64 count) const override
    {
        return message(u"{count, plural, =0{Lumière} one{Lumière} other{Lumières}}",
                       {{u"count", count}});
    }

    QString library() const override { return message(u"Bibliothèque"); }

    QString checkForUpdates() const override { return message(u"Vérifier les mises à jour..."); }
    QString file() const override { return message(u"Fichier"); }
    QString save() const override { return message(u"Enregistrer"); }
    QString view() const override { return message(u"Affichage"); }
    QString window() const override { return message(u"Fenêtre"); }
    QString audioDeviceNotConnected() const override
    {
        return message(u"Périphérique audio non connecté.");
    }
    QString aboutKelvora() const override { return message(u"À propos de Kelvora"); }
    QString quitKelvora() const override { return message(u"Quitter Kelvora"); }
    QString toggleFullScreen() const override { return message(u"Plein écran"); }
    QString minimize() const override { return message(u"Réduire"); }
    QString zoom() const override { return message(u"Zoom"); }
    QString engineLibraryCouldNotBeLoaded() const override
    {
        return message(u"Kelvora n'a pas pu charger son moteur d'éclairage.");
    }
    QString engineCouldNotStart() const override
    {
        return message(u"Le moteur d'éclairage de Kelvora n'a pas pu démarrer.");
    }

    QString continueTutorial() const override { return message(u"Continuer le tutoriel"); }
    QString doYouWantToContinueTheTutorial() const override
    {
        return message(u"Voulez-vous continuer le tutoriel là où vous l''avez laissé?");
    }
    QString dismiss() const override { return message(u"Ignorer"); }
    QString continueLabel() const override { return message(u"Continuer"); }
    QString welcomeToKelvora() const override { return message(u"Bienvenue dans Kelvora"); }
    QString thisTutorialWillGuideYou() const override
    {
        return message(u"Ce tutoriel vous guidera dans la configuration de votre audio, de "
                       "vos fixtures et de votre scène initiale.");
    }
    QString configureAudioInput() const override { return message(u"Configurer l'entrée audio"); }
    QString firstConfigureYourAudioInput() const override
    {
        return message(u"Commencez par configurer votre périphérique d'entrée audio. Si "
                       "votre appareil comporte de nombreux canaux, veillez à désactiver "
                       "ceux que vous n'utiliserez pas à l'aide des interrupteurs.");
    }
    QString greatNextAddAFixtureDevice() const override
    {
        return message(u"Parfait\u00A0! Ajoutons maintenant un périphérique.");
    }
    QString addAFixtureDevice() const override { return message(u"Ajouter un périphérique"); }
    QString aFixtureDeviceIsAPhysicalLight() const override
    {
        return message(u"Un périphérique est un appareil d''éclairage physique, comme une "
                       "bande lumineuse ou une matrice. Utilisez le bouton + pour ajouter "
                       "votre premier périphérique. Si vous passez cette étape, vous "
                       "pourrez y revenir plus tard.");
    }
    QString greatNextAddAFixture() const override
    {
        return message(u"Parfait\u00A0! Ajoutons maintenant une fixture.");
    }
    QString addAFixture() const override { return message(u"Ajouter une fixture"); }
    QString fixturesAreVirtualLights() const override
    {
        return message(u"Les fixtures sont des lumières virtuelles qui exécutent des effets "
                       "dans vos scènes. Chaque fixture exécute un effet et peut être "
                       "associée à un ou plusieurs périphériques. Utilisez le bouton + "
                       "pour ajouter votre première fixture.");
    }
    QString greatNextCreateAScene() const override
    {
        return message(u"Parfait\u00A0! Créons maintenant une scène.");
    }
    QString createAScene() const override { return message(u"Créer une scène"); }
    QString scenesRunEffectsOnYourFixtures() const override
    {
        return message(u"Les scènes exécutent des effets sur vos fixtures. Utilisez le "
                       "bouton + pour créer une nouvelle scène et y ajouter votre "
                       "fixture.");
    }
    QString addOneOrMoreFixtureToYourScene() const override
    {
        return message(u"Ajoutez une ou plusieurs fixtures à votre scène.");
    }
    QString selectAnEffectMix() const override { return message(u"Sélectionner un mix d''effets"); }
    QString nowAssignAnEffectMix() const override
    {
        return message(u"Attribuez maintenant un mix d''effets à votre fixture.");
    }
    QString activateYourScene() const override { return message(u"Activer votre scène"); }
    QString pressThePlayButton() const override
    {
        return message(u"Appuyez sur le bouton lecture pour activer votre scène. Vos "
                       "lumières physiques correspondront alors à la scène. Si une scène "
                       "n''est pas activée, vous pouvez tout de même la modifier. Cela "
                       "vous permet de modifier les scènes avant de les rendre actives.");
    }
    QString enjoyKelvora() const override { return message(u"Profitez de Kelvora"); }
    QString youNowKnowTheBasics() const override
    {
        return message(u"Vous connaissez maintenant les bases de Kelvora.");
    }
    QString next() const override { return message(u"Suivant"); }
    QString skip() const override { return message(u"Passer"); }
    QString finish() const override { return message(u"Terminer"); }
    QString close() const override { return message(u"Fermer"); }
    QString cancel() const override { return message(u"Annuler"); }

    QString updateAvailable() const override { return message(u"Mise à jour disponible"); }
    QString updateRequired() const override { return message(u"Mise à jour requise"); }
    QString updateFailed() const override { return message(u"Échec de la mise à jour"); }
    QString upToDate() const override { return message(u"À jour"); }
    QString downloadingUpdate() const override
    {
        return message(u"Téléchargement de la mise à jour…");
    }
    QString installingUpdate() const override
    {
        return message(u"Installation de la mise à jour…");
    }
    QString anErrorOccurred() const override
    {
        return message(u"Une erreur s'est produite. Veuillez réessayer.");
    }
    QString retry() const override { return message(u"Réessayer"); }
    QString theUpdateIsReadyToInstall() const override
    {
        return message(u"La mise à jour est prête à être installée.");
    }
    QString notNow() const override { return message(u"Pas maintenant"); }
    QString restartNow() const override { return message(u"Redémarrer maintenant"); }
    QString thisVersionIsNoLongerSupported() const override
    {
        return message(u"Cette version n'est plus prise en charge. Veuillez mettre à jour "
                       "pour continuer.");
    }
    QString thisUpdateMustBeInstalledFromAFreshDownload() const override
    {
        return message(u"Cette mise à jour doit être installée à partir d'un nouveau "
                       "téléchargement.");
    }
    QString download() const override { return message(u"Télécharger"); }
    QString remindMeLater() const override { return message(u"Me le rappeler plus tard"); }
    QString skipThisVersion() const override { return message(u"Ignorer cette version"); }
    QString updateDownloaded() const override { return message(u"Mise à jour téléchargée"); }
    QString checkingForUpdate() const override
    {
        return message(u"Vérification des mises à jour...");
    }
    QString acknowledgments() const override { return message(u"Reconnaissances"); }
    QString back() const override { return message(u"Retour"); }

    QString importingFiles() const override { return message(u"Importation des fichiers"); }
    QString importComplete() const override { return message(u"Importation terminée"); }
    QString importingFile(qint64 current, qint64 total) const override
    {
        return message(u"Importation du fichier {current, number, ::compact-short} sur "
                       u"{total, number, ::compact-short}",
                       {{u"current", current}, {u"total", total}});
    }
    QString errorImporting(const QString &file, const QString &error) const override
    {
        return message(u"Erreur lors de l''importation de {file}\u00A0: {error}",
                       {{u"file", file}, {u"error", error}});
    }
    QString filesImported(qint64 count) const override
    {
        return message(u"{count, plural, =0{Aucun fichier importé.} one{1 fichier importé.} "
                       u"other{{count, number, ::compact-short} fichiers importés.}}",
                       {{u"count", count}});
    }

    QString remove() const override { return message(u"Supprimer"); }

    QString color() const override { return message(u"Couleur"); }
    QString modifiedColor() const override { return message(u"Couleur modifiée"); }

    QString undo() const override { return message(u"Annuler"); }
    QString unsavedChanges() const override { return message(u"Modifications non enregistrées"); }
    QString doYouWantToSaveYourChanges() const override
    {
        return message(u"Voulez-vous enregistrer vos modifications?");
    }
    QString dontSave() const override { return message(u"Ne pas enregistrer"); }

    QString rename() const override { return message(u"Renommer"); }
    QString duplicate() const override { return message(u"Dupliquer"); }
    QString deleteLabel() const override { return message(u"Supprimer"); }
    QString updateEmbedded() const override
    {
        return message(u"Mettre à jour les effets intégrés");
    }
    QString exportLabel() const override { return message(u"Exporter"); }
    QString create() const override { return message(u"Créer"); }
    QString saveAs() const override { return message(u"Enregistrer sous"); }
    QString update() const override { return message(u"Mettre à jour"); }
    QString exportFailed() const override { return message(u"Échec de l''exportation"); }
    QString createEffect() const override { return message(u"Créer un effet"); }
    QString enterANewEffectName() const override
    {
        return message(u"Entrez un nouveau nom d''effet");
    }
    QString areYouSureYouWantToDeleteThisEffect() const override
    {
        return message(u"Êtes-vous sûr de vouloir supprimer cet effet\u00A0?");
    }
    QString thisWillUpdateAllEmbeddedEffects() const override
    {
        return message(u"Cela mettra à jour tous les effets intégrés dans les scènes et dans la "
                       u"bibliothèque. Une tentative sera faite pour transitionner les paramètres. "
                       u"Toutes les scènes actives seront recompilées.");
    }
    QString createColorScheme() const override { return message(u"Créer un schéma de couleurs"); }
    QString enterANewColorSchemeName() const override
    {
        return message(u"Entrez un nouveau nom de schéma de couleurs");
    }
    QString areYouSureYouWantToDeleteThisColorScheme() const override
    {
        return message(u"Êtes-vous sûr de vouloir supprimer ce schéma de couleurs\u00A0?");
    }
    QString createEffectMix() const override { return message(u"Créer un mix d''effets"); }
    QString areYouSureYouWantToDeleteThisEffectMix() const override
    {
        return message(u"Êtes-vous sûr de vouloir supprimer ce mixage d''effets?");
    }

    QString addParameter() const override { return message(u"Ajouter un paramètre"); }
    QString name() const override { return message(u"Nom"); }
    QString add() const override { return message(u"Ajouter"); }
    QString integer() const override { return message(u"Entier"); }
    QString floatLabel() const override { return message(u"Flottant"); }
    QString boolean() const override { return message(u"Booléen"); }

    QString blend() const override { return message(u"Fusion"); }
    QString layerHasNoEffect() const override
    {
        return message(u"Cette couche n''a pas d''effet.");
    }
    QString layerEffectNotInLibrary() const override
    {
        return message(u"L''effet de cette couche n''est plus dans la bibliothèque.");
    }
    QString selectEffectMixToLoad() const override
    {
        return message(u"Sélectionnez le mix d''effets à charger");
    }
    QString loadingWillReplaceTheCurrentEffectMix() const override
    {
        return message(u"Le chargement remplacera le mix d''effets actuel.");
    }
    QString blankEffectMix() const override { return message(u"Mix d''effets vide"); }
    QString load() const override { return message(u"Charger"); }

    QString loadFromLibrary() const override { return message(u"Charger depuis la bibliothèque"); }
    QString saveToLibraryAs() const override
    {
        return message(u"Enregistrer dans la bibliothèque sous");
    }
    QString enterANewEffectMixName() const override
    {
        return message(u"Entrez un nom de mixage d''effets");
    }

    QString enterAFixtureName() const override { return message(u"Entrez un nom de fixture"); }
    QString areYouSureYouWantToDeleteThisFixture() const override
    {
        return message(
            u"Êtes-vous sûr de vouloir supprimer ce dispositif\u00A0? Cela le supprimera "
            u"également de toutes les scènes qui l''utilisent.");
    }
    QString toConnectThisFixtureToPhysicalLights() const override
    {
        return message(u"Pour connecter cette fixture à des lumières physiques, ajoutez des "
                       u"périphériques et mappez-les à cette fixture.");
    }
    QString addMappedDevice() const override { return message(u"Ajouter un périphérique mappé"); }
    QString mappingStart() const override { return message(u"Début"); }
    QString mappingEnd() const override { return message(u"Fin"); }

    QString model() const override { return message(u"Modèle"); }
    QString fps() const override { return message(u"IPS"); }
    QString maxBrightness() const override { return message(u"Luminosité maximale"); }
    QString addingFixture(qint64 current, qint64 total) const override
    {
        return message(u"Ajout du dispositif {current, number, ::compact-short} sur "
                       u"{total, number, ::compact-short}.",
                       {{u"current", current}, {u"total", total}});
    }
    QString fixturesAdded(qint64 count) const override
    {
        return message(u"{count, plural, =0{Aucun dispositif ajouté.} one{1 dispositif ajouté.} "
                       u"other{Ajout de {count, number, ::compact-short} dispositifs.}}",
                       {{u"count", count}});
    }
    QString putNanoleafIntoPairingMode(const QString &name) const override
    {
        return message(u"Veuillez mettre Nanoleaf {name} en mode d''appariement\nen maintenant le "
                       u"bouton d''alimentation enfoncé pendant 5 secondes\njusqu''à ce que les "
                       u"lumières commencent à clignoter.",
                       {{u"name", name}});
    }
    QString errorAddingFixture(const QString &name, const QString &error) const override
    {
        return message(u"Erreur lors de l''ajout du dispositif {name}\u00A0: {error}",
                       {{u"name", name}, {u"error", error}});
    }
    QString enterANewSceneName() const override { return message(u"Entrez un nom de scène"); }
    QString enterANewSceneNameForCopy() const override
    {
        return message(u"Entrez un nouveau nom de scène");
    }
    QString areYouSureYouWantToDeleteThisScene() const override
    {
        return message(u"Êtes-vous sûr de vouloir supprimer cette scène\u00A0?");
    }
    QString addMidiBinding() const override { return message(u"Ajouter une liaison MIDI"); }
    QString pressTheButtonOnYourMidiController() const override
    {
        return message(
            u"Appuyez sur le bouton de votre contrôleur MIDI pour l''associer à cette action.");
    }
    QString midiChannel(const QString &channel) const override
    {
        return message(u"Canal {channel}", {{u"channel", channel}});
    }
    QString midiNote(const QString &note) const override
    {
        return message(u"Note {note}", {{u"note", note}});
    }
    QString thisWillReplaceBindingTo(const QString &description) const override
    {
        return message(u"Cela remplacera l''association à {description}.",
                       {{u"description", description}});
    }
    QString couldNotAddTheMidiBinding(const QString &error) const override
    {
        return message(u"Impossible d''ajouter la liaison MIDI\u00A0: {error}",
                       {{u"error", error}});
    }

    QString loadAnEffectMixToThisFixture() const override
    {
        return message(u"Charger un mix d''effets sur ce luminaire.");
    }
    QString selectColorSchemeToLoad() const override
    {
        return message(u"Sélectionnez le schéma de couleurs à charger");
    }
    QString loadingWillReplaceTheCurrentColorScheme() const override
    {
        return message(u"Le chargement remplacera le schéma de couleurs actuel.");
    }
};
