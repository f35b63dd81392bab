# Every text the application shows, in English and in French: one entry per message of
# AppLocalizations, from which codegen/ makes its members and both languages' tables.
#
# message(name, english, french) is a member `name` of AppLocalizations. Each text is an ICU
# message pattern, written as the text appears: a doubled apostrophe ('') shows as one. The
# placeholders of the English text, in the order they first appear, are the member's arguments:
# "{file}" is a text inserted verbatim; "{count, plural, ...}" and "{count, number, ...}" are a
# count (qint64), whose plural form follows the locale's rules and which is written compact with
# "::compact-short" (1.2K, "1,2 k"). The French text uses the same placeholders.
# english_only(name, english) is a text that French shows in English as well.

# Counted nouns, singular for 0 and 1: pass 2 for the plural label.
message("scene", "{count, plural, =0{Scene} one{Scene} other{Scenes}}",
        "{count, plural, =0{Scène} one{Scène} other{Scènes}}")
message("setting", "{count, plural, =0{Setting} one{Setting} other{Settings}}",
        "{count, plural, =0{Paramètre} one{Paramètre} other{Paramètres}}")
message("fixture", "{count, plural, =0{Fixture} one{Fixture} other{Fixtures}}",
        "{count, plural, =0{Luminaire} one{Luminaire} other{Luminaires}}")
message("device", "{count, plural, =0{Device} one{Device} other{Devices}}",
        "{count, plural, =0{Périphérique} one{Périphérique} other{Périphériques}}")
message("effect", "{count, plural, =0{Effect} one{Effect} other{Effects}}",
        "{count, plural, =0{Effet} one{Effet} other{Effets}}")
message("effectMix", "{count, plural, =0{Effect Mix} one{Effect Mix} other{Effect Mixes}}",
        "{count, plural, =0{Mix d''effets} one{Mix d''effets} other{Mix d''effets}}")
message("layer", "{count, plural, =0{Layer} one{Layer} other{Layers}}",
        "{count, plural, =0{Couche} one{Couche} other{Couches}}")
message("filter", "{count, plural, =0{Filter} one{Filter} other{Filters}}",
        "{count, plural, =0{Filtre} one{Filtre} other{Filtres}}")
message("parameter", "{count, plural, =0{Parameter} one{Parameter} other{Parameters}}",
        "{count, plural, =0{Paramètre} one{Paramètre} other{Paramètres}}")
message("colorScheme",
        "{count, plural, =0{Color Scheme} one{Color Scheme} other{Color Schemes}}",
        "{count, plural, =0{Schéma de couleurs} one{Schéma de couleurs} other{Schémas de "
        "couleurs}}")
message("midiPort", "{count, plural, =0{MIDI Port} one{MIDI Port} other{MIDI Ports}}",
        "{count, plural, =0{Port MIDI} one{Port MIDI} other{Ports MIDI}}")
message("midiBinding", "{count, plural, =0{MIDI Binding} one{MIDI Binding} other{MIDI Bindings}}",
        "{count, plural, =0{Liaison MIDI} one{Liaison MIDI} other{Liaisons MIDI}}")
message("light", "{count, plural, =0{Light} one{Light} other{Lights}}",
        "{count, plural, =0{Lumière} one{Lumière} other{Lumières}}")

message("library", "Library", "Bibliothèque")

message("checkForUpdates", "Check for updates...", "Vérifier les mises à jour...")
message("file", "File", "Fichier")
message("save", "Save", "Enregistrer")
message("view", "View", "Affichage")
message("window", "Window", "Fenêtre")
message("audioDeviceNotConnected", "Audio device not connected.",
        "Périphérique audio non connecté.")
# The platform's own menu items, which Linux does not label for us.
message("aboutKelvora", "About Kelvora", "À propos de Kelvora")
message("quitKelvora", "Quit Kelvora", "Quitter Kelvora")
message("toggleFullScreen", "Toggle Full Screen", "Plein écran")
message("minimize", "Minimize", "Réduire")
message("zoom", "Zoom", "Zoom")
# Shown in place of the application when it cannot run.
message("engineLibraryCouldNotBeLoaded", "Kelvora could not load its lighting engine.",
        "Kelvora n'a pas pu charger son moteur d'éclairage.")
message("engineCouldNotStart", "Kelvora's lighting engine could not start.",
        "Le moteur d'éclairage de Kelvora n'a pas pu démarrer.")
message("kelvoraIsAlreadyRunning", "Kelvora is already running.",
        "Kelvora est déjà en cours d'exécution.")

message("continueTutorial", "Continue Tutorial", "Continuer le tutoriel")
message("doYouWantToContinueTheTutorial",
        "Do you want to continue the tutorial where you left off?",
        "Voulez-vous continuer le tutoriel là où vous l''avez laissé?")
message("dismiss", "Dismiss", "Ignorer")
# "Continue"; the plain name is a keyword.
message("continueLabel", "Continue", "Continuer")
message("welcomeToKelvora", "Welcome to Kelvora", "Bienvenue dans Kelvora")
message("thisTutorialWillGuideYou",
        "This tutorial will guide you through setting up your audio, light fixtures, and initial "
        "scene.",
        "Ce tutoriel vous guidera dans la configuration de votre audio, de vos fixtures et de "
        "votre scène initiale.")
message("configureAudioInput", "Configure Audio Input", "Configurer l'entrée audio")
message("firstConfigureYourAudioInput",
        "First, configure your audio input device. If your device has many channels, make sure to "
        "disable the ones you aren't going to use with the toggles.",
        "Commencez par configurer votre périphérique d'entrée audio. Si votre appareil comporte "
        "de nombreux canaux, veillez à désactiver ceux que vous n'utiliserez pas à l'aide des "
        "interrupteurs.")
message("greatNextAddAFixtureDevice", "Great! Next let's add a fixture device.",
        "Parfait\u00a0! Ajoutons maintenant un périphérique.")
message("addAFixtureDevice", "Add a Fixture Device", "Ajouter un périphérique")
message("aFixtureDeviceIsAPhysicalLight",
        "A fixture device is a physical light device, like a light strip or array. Use the + "
        "button to add your first fixture device. If you skip this step you can come back to it "
        "later.",
        "Un périphérique est un appareil d''éclairage physique, comme une bande lumineuse ou une "
        "matrice. Utilisez le bouton + pour ajouter votre premier périphérique. Si vous passez "
        "cette étape, vous pourrez y revenir plus tard.")
message("greatNextAddAFixture", "Great! Next let's add a fixture.",
        "Parfait\u00a0! Ajoutons maintenant une fixture.")
message("addAFixture", "Add a Fixture", "Ajouter une fixture")
message("fixturesAreVirtualLights",
        "Fixtures are virtual lights that run effects in your scenes. Each fixture runs one "
        "effect and can map to one or more physical devices. Use the + button to add your first "
        "fixture.",
        "Les fixtures sont des lumières virtuelles qui exécutent des effets dans vos scènes. "
        "Chaque fixture exécute un effet et peut être associée à un ou plusieurs périphériques. "
        "Utilisez le bouton + pour ajouter votre première fixture.")
message("greatNextCreateAScene", "Great! Next let's create a scene.",
        "Parfait\u00a0! Créons maintenant une scène.")
message("createAScene", "Create a Scene", "Créer une scène")
message("scenesRunEffectsOnYourFixtures",
        "Scenes run effects on your fixtures. Use the + button to create a new scene and add your "
        "fixture to it.",
        "Les scènes exécutent des effets sur vos fixtures. Utilisez le bouton + pour créer une "
        "nouvelle scène et y ajouter votre fixture.")
message("addOneOrMoreFixtureToYourScene", "Add one or more fixture to your scene.",
        "Ajoutez une ou plusieurs fixtures à votre scène.")
message("selectAnEffectMix", "Select an Effect Mix", "Sélectionner un mix d''effets")
message("nowAssignAnEffectMix", "Now assign an effect mix to your fixture.",
        "Attribuez maintenant un mix d''effets à votre fixture.")
message("activateYourScene", "Activate your Scene", "Activer votre scène")
message("pressThePlayButton",
        "Press the play button to activate your scene. This will make your physical lights match "
        "the scene. If a scene is not activated you can still edit it. This is so that you can "
        "edit scenes before making them live.",
        "Appuyez sur le bouton lecture pour activer votre scène. Vos lumières physiques "
        "correspondront alors à la scène. Si une scène n''est pas activée, vous pouvez tout de "
        "même la modifier. Cela vous permet de modifier les scènes avant de les rendre actives.")
message("enjoyKelvora", "Enjoy Kelvora", "Profitez de Kelvora")
message("youNowKnowTheBasics", "You now know the basics of using Kelvora.",
        "Vous connaissez maintenant les bases de Kelvora.")
message("next", "Next", "Suivant")
message("skip", "Skip", "Passer")
message("finish", "Finish", "Terminer")
message("close", "Close", "Fermer")
# The standard label of a dialog's Cancel button.
message("cancel", "Cancel", "Annuler")

message("updateAvailable", "Update available", "Mise à jour disponible")
message("updateRequired", "Update required", "Mise à jour requise")
message("updateFailed", "Update failed", "Échec de la mise à jour")
message("upToDate", "Up to date.", "À jour")
message("downloadingUpdate", "Downloading update…", "Téléchargement de la mise à jour…")
message("installingUpdate", "Installing update…", "Installation de la mise à jour…")
message("anErrorOccurred", "An error occurred. Please try again.",
        "Une erreur s'est produite. Veuillez réessayer.")
message("retry", "Retry", "Réessayer")
message("theUpdateIsReadyToInstall", "The update is ready to install.",
        "La mise à jour est prête à être installée.")
message("notNow", "Not now", "Pas maintenant")
message("restartNow", "Restart now", "Redémarrer maintenant")
message("thisVersionIsNoLongerSupported",
        "This version is no longer supported. Please update to continue.",
        "Cette version n'est plus prise en charge. Veuillez mettre à jour pour continuer.")
message("thisUpdateMustBeInstalledFromAFreshDownload",
        "This update must be installed from a fresh download.",
        "Cette mise à jour doit être installée à partir d'un nouveau téléchargement.")
message("download", "Download", "Télécharger")
message("remindMeLater", "Remind me later", "Me le rappeler plus tard")
message("skipThisVersion", "Skip this version", "Ignorer cette version")
message("updateDownloaded", "Update downloaded", "Mise à jour téléchargée")
message("checkingForUpdate", "Checking for update...", "Vérification des mises à jour...")
# The answer to a check, and the updater's status, in a build that names no feed to check.
message("noUpdateFeedIsConfigured", "No update feed is configured.",
        "Aucun flux de mises à jour n''est configuré.")
# The answer to a check, and the updater's status, when the feed setting names no address the
# updater may use: the user mends the setting rather than trying again.
message("theConfiguredUpdateFeedAddressIsNotValid",
        "The configured update feed address is not valid.",
        "L''adresse configurée du flux de mises à jour n''est pas valide.")
message("acknowledgments", "Acknowledgments", "Reconnaissances")
message("back", "Back", "Retour")

message("importingFiles", "Importing Files", "Importation des fichiers")
message("importComplete", "Import Complete", "Importation terminée")
# current counts from 1.
message("importingFile",
        "Importing file {current, number, ::compact-short} of {total, number, ::compact-short}",
        "Importation du fichier {current, number, ::compact-short} sur {total, number, "
        "::compact-short}")
message("errorImporting", "Error importing {file}: {error}",
        "Erreur lors de l''importation de {file}\u00a0: {error}")
message("filesImported",
        "{count, plural, =0{No files imported.} one{1 file imported.} other{{count, number, "
        "::compact-short} files imported.}}",
        "{count, plural, =0{Aucun fichier importé.} one{1 fichier importé.} other{{count, number, "
        "::compact-short} fichiers importés.}}")

message("remove", "Remove", "Supprimer")

# Titles of the colour editors' tool panels; color() also names the colour parameter kind.
message("color", "Color", "Couleur")
message("modifiedColor", "Modified Color", "Couleur modifiée")

# Editors of stored items.
message("undo", "Undo", "Annuler")
message("unsavedChanges", "Unsaved Changes", "Modifications non enregistrées")
message("doYouWantToSaveYourChanges", "Do you want to save your changes?",
        "Voulez-vous enregistrer vos modifications?")
message("dontSave", "Don''t Save", "Ne pas enregistrer")

# Library lists: row actions, name prompts and alerts.
message("rename", "Rename", "Renommer")
message("duplicate", "Duplicate", "Dupliquer")
# "Delete"; the plain name is a keyword.
message("deleteLabel", "Delete", "Supprimer")
message("updateEmbedded", "Update Embedded", "Mettre à jour les effets intégrés")
# "Export"; the plain name is a keyword.
message("exportLabel", "Export", "Exporter")
message("create", "Create", "Créer")
message("saveAs", "Save As", "Enregistrer sous")
message("update", "Update", "Mettre à jour")
message("exportFailed", "Export Failed", "Échec de l''exportation")
# error is the system's reason.
message("couldNotWriteFile", "Could not write {file}: {error}",
        "Impossible d''écrire {file}\u00a0: {error}")
message("createEffect", "Create Effect", "Créer un effet")
message("enterANewEffectName", "Enter a new effect name", "Entrez un nouveau nom d''effet")
message("areYouSureYouWantToDeleteThisEffect", "Are you sure you want to delete this effect?",
        "Êtes-vous sûr de vouloir supprimer cet effet\u00a0?")
message("thisWillUpdateAllEmbeddedEffects",
        "This will update all embedded effects in scenes and in the library. Best effort will be "
        "made to transition parameters. All live scenes will be recompiled.",
        "Cela mettra à jour tous les effets intégrés dans les scènes et dans la bibliothèque. Une "
        "tentative sera faite pour transitionner les paramètres. Toutes les scènes actives seront "
        "recompilées.")
message("createColorScheme", "Create Color Scheme", "Créer un schéma de couleurs")
message("enterANewColorSchemeName", "Enter a new color scheme name",
        "Entrez un nouveau nom de schéma de couleurs")
message("areYouSureYouWantToDeleteThisColorScheme",
        "Are you sure you want to delete this color scheme?",
        "Êtes-vous sûr de vouloir supprimer ce schéma de couleurs\u00a0?")
message("createEffectMix", "Create Effect Mix", "Créer un mix d''effets")
message("areYouSureYouWantToDeleteThisEffectMix",
        "Are you sure you want to delete this effect mix?",
        "Êtes-vous sûr de vouloir supprimer ce mixage d''effets?")

message("addParameter", "Add Parameter", "Ajouter un paramètre")
message("name", "Name", "Nom")
message("add", "Add", "Ajouter")
# Kinds of effect parameter; "float" is a keyword.
message("integer", "Integer", "Entier")
message("floatLabel", "Float", "Flottant")
message("boolean", "Boolean", "Booléen")

# Effect mixes: the layer editor and the load-effect-mix dialog.
message("blend", "Blend", "Fusion")
message("layerHasNoEffect", "This layer has no effect.", "Cette couche n''a pas d''effet.")
message("layerEffectNotInLibrary", "This layer''s effect is no longer in the library.",
        "L''effet de cette couche n''est plus dans la bibliothèque.")
message("selectEffectMixToLoad", "Select Effect Mix to Load",
        "Sélectionnez le mix d''effets à charger")
message("loadingWillReplaceTheCurrentEffectMix", "Loading will replace the current effect mix.",
        "Le chargement remplacera le mix d''effets actuel.")
message("blankEffectMix", "Blank Effect Mix", "Mix d''effets vide")
message("load", "Load", "Charger")

# The effect-mix pane.
message("loadFromLibrary", "Load from Library", "Charger depuis la bibliothèque")
message("saveToLibraryAs", "Save to Library As", "Enregistrer dans la bibliothèque sous")
message("enterANewEffectMixName", "Enter a new effect mix name",
        "Entrez un nom de mixage d''effets")

# The fixtures tab.
message("enterAFixtureName", "Enter a fixture name", "Entrez un nom de fixture")
message("areYouSureYouWantToDeleteThisFixture",
        "Are you sure you want to delete this fixture? This will also remove it from all scenes "
        "that use it.",
        "Êtes-vous sûr de vouloir supprimer ce dispositif\u00a0? Cela le supprimera également de "
        "toutes les scènes qui l''utilisent.")
message("toConnectThisFixtureToPhysicalLights",
        "To connect this fixture to physical lights, add fixture devices and map them to this "
        "fixture.",
        "Pour connecter cette fixture à des lumières physiques, ajoutez des périphériques et "
        "mappez-les à cette fixture.")
message("addMappedDevice", "Add Mapped Device", "Ajouter un périphérique mappé")
message("mappingStart", "Start", "Début")
message("mappingEnd", "End", "Fin")

# Fixture devices: details, discovery and pairing.
message("model", "Model", "Modèle")
message("fps", "FPS", "IPS")
message("maxBrightness", "Max Brightness", "Luminosité maximale")
# current counts from 1.
message("addingFixture",
        "Adding fixture {current, number, ::compact-short} of {total, number, ::compact-short}.",
        "Ajout du dispositif {current, number, ::compact-short} sur {total, number, "
        "::compact-short}.")
message("fixturesAdded",
        "{count, plural, =0{No fixtures added.} one{Added 1 fixture.} other{Added {count, number, "
        "::compact-short} fixtures.}}",
        "{count, plural, =0{Aucun dispositif ajouté.} one{1 dispositif ajouté.} other{Ajout de "
        "{count, number, ::compact-short} dispositifs.}}")
message("putNanoleafIntoPairingMode",
        "Please put Nanoleaf {name} into pairing\nmode by holding down the power for 5 "
        "seconds\nuntil the lights start flashing.",
        "Veuillez mettre Nanoleaf {name} en mode d''appariement\nen maintenant le bouton "
        "d''alimentation enfoncé pendant 5 secondes\njusqu''à ce que les lumières commencent à "
        "clignoter.")
message("errorAddingFixture", "Error adding fixture {name}: {error}",
        "Erreur lors de l''ajout du dispositif {name}\u00a0: {error}")
# The scenes page and the MIDI binding dialog.
message("enterANewSceneName", "Enter a new scene name", "Entrez un nom de scène")
# The placeholder of a scene copy's name.
message("enterANewSceneNameForCopy", "Enter a new scene name", "Entrez un nouveau nom de scène")
message("areYouSureYouWantToDeleteThisScene", "Are you sure you want to delete this scene?",
        "Êtes-vous sûr de vouloir supprimer cette scène\u00a0?")
message("addMidiBinding", "Add MIDI Binding", "Ajouter une liaison MIDI")
message("pressTheButtonOnYourMidiController",
        "Press the button on your MIDI controller to bind to this action.",
        "Appuyez sur le bouton de votre contrôleur MIDI pour l''associer à cette action.")
# The channel as players count it, from 1.
message("midiChannel", "Channel {channel}", "Canal {channel}")
message("midiNote", "Note {note}", "Note {note}")
message("thisWillReplaceBindingTo", "This will replace binding to {description}.",
        "Cela remplacera l''association à {description}.")
message("couldNotAddTheMidiBinding", "The MIDI binding could not be added: {error}",
        "Impossible d''ajouter la liaison MIDI\u00a0: {error}")

# Scenes: the scene editor, its colour-scheme pane and the create-scene dialog.
message("loadAnEffectMixToThisFixture", "Load an effect mix to this fixture.",
        "Charger un mix d''effets sur ce luminaire.")
message("selectColorSchemeToLoad", "Select Color Scheme to Load",
        "Sélectionnez le schéma de couleurs à charger")
message("loadingWillReplaceTheCurrentColorScheme", "Loading will replace the current color scheme.",
        "Le chargement remplacera le schéma de couleurs actuel.")

# Labels of the engine's enumerations and unions, one per value.
message("colorRolePrimary", "Primary", "Primaire")
message("colorRoleSecondary", "Secondary", "Secondaire")
message("colorRoleTertiary", "Tertiary", "Tertiaire")
message("colorRoleStrobe", "Strobe", "Stroboscope")
message("colorRoleSpot", "Spot", "Spot")
message("colorRoleWash", "Wash", "Lavage")
message("colorRoleCustom", "Custom", "Personnalisée")
message("blendNormal", "Normal", "Normal")
message("blendAdd", "Add", "Ajouter")
message("blendScreen", "Screen", "Superposition")
message("blendDodge", "Dodge", "Densité linéaire –")
message("blendBurn", "Burn", "Densité linéaire +")
message("blendLighten", "Lighten", "Éclaircir")
message("blendDarken", "Darken", "Obscurcir")
message("curveTypeLowPass", "Low Pass", "Passe-bas")
message("curveTypeHighPass", "High Pass", "Passe-haut")
message("curveTypeBandPass", "Band Pass", "Passe-bande")
message("curveTypeCustom", "Custom", "Personnalisé")
message("targetOpacity", "Opacity", "Opacité")
message("targetBrightness", "Brightness", "Luminosité")
message("targetSaturation", "Saturation", "Saturation")
message("targetHue", "Hue", "Teinte")
message("bindingBeat", "Beat", "Battement")
message("bindingDownbeat", "Downbeat", "Temps fort")
message("bindingEqHigh", "High", "Hautes")
message("bindingEqMidHigh", "High Mid", "Médium-aiguës")
message("bindingEqMidLow", "Low Mid", "Médium-graves")
message("bindingEqLow", "Low", "Basses")
message("bindingHighs", "Highs", "Aigus")
message("bindingMidHighs", "High Mids", "Médiums aigus")
message("bindingMidLows", "Low Mids", "Médiums graves")
message("bindingLows", "Lows", "Graves")
# The ticks either side of a beat on a beat binding's axis.
message("half", "Half", "Demi")

# Settings: the tabs and the audio and MIDI pages.
message("audio", "Audio", "Audio")
message("midi", "MIDI", "MIDI")
message("about", "About", "À propos")
message("inputDevice", "Input Device", "Périphérique d''entrée")
message("addMidiPorts", "Add MIDI Ports", "Ajouter des ports MIDI")

# The product names these in English only, so French shows them in English too.
english_only("channels", "Channels")
