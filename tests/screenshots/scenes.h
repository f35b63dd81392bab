#pragma once

class ScreenshotWriter;

// Each scene builds what it shows, writes its pictures and takes everything down again.

// The running shell against the stand-in engine, in English and in French, and the view shown
// when the engine cannot start.
void shootShell(ScreenshotWriter &writer);
// The version page of the About tab and the shipped notices.
void shootAbout(ScreenshotWriter &writer);
// Every simple control in its states on one sheet.
void shootGallery(ScreenshotWriter &writer);
// The tab bar, an open drop-down, a tool panel, a knob and Markdown text.
void shootControls(ScreenshotWriter &writer);
// The plain dialog, the alerts, the text prompt and the import dialog's error.
void shootDialogs(ScreenshotWriter &writer);
// The colour panel, the colour editors with their panels open and a list of parameter
// editors in edit mode and in value mode, in English and French.
void shootColors(ScreenshotWriter &writer);
// The curve editor with a selected key and the creation marker, the filter editor, a running
// preview strip and the code editor with error marks and a folded block.
void shootEditors(ScreenshotWriter &writer);
// The colour-scheme editor after a colour change, with a colour panel open, in English and
// French.
void shootColorSchemeEditor(ScreenshotWriter &writer);
// The add-parameter dialog as it opens and with its kinds listed, in English and French.
void shootAddParameterDialog(ScreenshotWriter &writer);
// The effect editor running an effect, with error marks after an edit, and on its documentation
// tabs, in English and French.
void shootEffectEditor(ScreenshotWriter &writer);
// The library on each of its tabs with an entry selected, in English and French.
void shootLibrary(ScreenshotWriter &writer);
// Each tab of the settings page and the add-MIDI-ports dialog, in English and French.
void shootSettings(ScreenshotWriter &writer);
// A layer editor with a filter panel open, the curve-type chooser, and the load-effect-mix
// dialog, in English and French.
void shootMixes(ScreenshotWriter &writer);
// The effect-mix editor with two of its layers expanded and a filter panel open over a running
// preview, and the pane with its header, in English and French.
void shootEffectMixEditor(ScreenshotWriter &writer);
// The fixtures tab with a fixture's mapping shown, and the add-fixture dialog's name and device
// stages, in English and French.
void shootFixtures(ScreenshotWriter &writer);
// The devices tab with a device's details and warnings, the add-devices dialog while discovering
// and at a pairing failure, in English and French.
void shootDevices(ScreenshotWriter &writer);
// The scene editor with the whole scene, with one fixture and its mix, with the colour-scheme
// pane open and with the effect-mix setup; the add-fixture dialog and the create-scene dialog's
// three stages, in English and French.
void shootSceneEditor(ScreenshotWriter &writer);
// Every page of the running shell (the scenes, each library tab, each settings tab) as it is, with
// one of its drop-downs open and with a dialog over it, in English and French.
void shootScreens(ScreenshotWriter &writer);
// The scenes page with an active and a selected scene beside the selected scene's editor, and the
// MIDI binding dialog before and after a note that is bound already, in English and French.
void shootScenesPage(ScreenshotWriter &writer);
