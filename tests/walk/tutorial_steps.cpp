/*
 * Drives the onboarding tutorial from start to end as a user would. Each step waits for the
 * overlay's card of its OnboardingStep with the expected title, does what the card asks on the
 * page the card opened, and, where the tutorial moves on by a button, waits for the card's text to
 * confirm the work before pressing it. tutorialSteps lists the steps in the order they must run,
 * since each expects the card the previous one left behind. The fixture, scene and mix names set
 * here are typed by early steps and matched by later ones.
 */
#include "device_pairing.h"
#include "l10n/app_localizations.h"
#include "onboarding_card.h"
#include "onboarding_overlay.h"
#include "onboarding_tutorial.h"
#include "pages/devices/fixture_devices.h"
#include "pages/fixtures/add_fixture_dialog.h"
#include "pages/fixtures/fixtures.h"
#include "pages/mixes/effect_mix_editor.h"
#include "pages/scene_editor/add_scene_fixture_dialog.h"
#include "pages/scene_editor/effect_mix_setup.h"
#include "pages/scene_editor/fixture_pane.h"
#include "pages/scene_editor/scene_editor.h"
#include "pages/scenes/create_scene_dialog.h"
#include "pages/scenes/scene_list.h"
#include "pages/scenes/scenes.h"
#include "pages/settings/audio.h"
#include "quor/api/onboarding.h"
#include "support/await.h"
#include "walk_steps.h"
#include "walk_user.h"
#include "widgets/app_button.h"
#include "widgets/app_checkbox.h"
#include "widgets/app_drop_down.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_list_tile.h"
#include "widgets/app_list_tile_text.h"
#include "widgets/app_text_box.h"
#include "widgets/pick_list.h"

#include <QLabel>

#include <stdexcept>

namespace {

// Typed into the add-fixture dialog and later picked from the editor's fixture drop-down, so both
// uses must agree.
const QString tutorialStepsFixtureName = QStringLiteral("Tutorial Strip");
const QString tutorialStepsSceneName = QStringLiteral("Tutorial Scene");
// The mix is created in the library under this name, and the effect-mix setup must then list
// exactly one row bearing it.
const QString tutorialStepsMixName = QStringLiteral("Mix A");

// Fetched on each call, so every comparison uses AppLocalizations::of() as it stands when the
// check runs.
const AppLocalizations &tutorialStepsTexts()
{
    return AppLocalizations::of();
}

// Waits for the tutorial's card of `step`, titled `title`, and returns the overlay.
OnboardingOverlay *tutorialStepsCard(WalkUser &user, OnboardingStep step, const QString &title)
{
    OnboardingOverlay *overlay = nullptr;
    // The overlay is searched for on every poll rather than once, so an overlay that appears after
    // the wait starts is still found. Step, card visibility and title must all match at once.
    user.waitUntil(QStringLiteral("the card \"%1\"").arg(title), [&user, &overlay, step, &title] {
        overlay = user.window()->findChild<OnboardingOverlay *>();
        return overlay && overlay->tutorial().step() == step && overlay->card()
            && WalkUser::isShown(overlay->card()) && overlay->card()->titleLabel()->text() == title;
    });
    // waitUntil returned, so the predicate held and the overlay is non-null with its card shown.
    return overlay;
}

// Waits for the card's text and its button to say that the step is done, then presses it.
void tutorialStepsGoOn(WalkUser &user, OnboardingOverlay *overlay, const QString &text)
{
    OnboardingCard *card = overlay->card();
    AppButton *button = card->primaryButton();
    // The text match shows that the tutorial saw the step's work. The button must also be enabled
    // and read as next, so a disabled button or one with other text is never pressed here.
    user.waitUntil(QStringLiteral("the card saying \"%1\"").arg(text), [card, button, &text] {
        return card->textLabel()->text() == text && button->isEnabled()
            && button->text() == tutorialStepsTexts().next();
    });
    user.click(button);
}

void tutorialStepsWelcome(WalkUser &user)
{
    OnboardingOverlay *overlay
        = tutorialStepsCard(user, OnboardingStep::welcome, tutorialStepsTexts().welcomeToKelvora());
    tutorialStepsGoOn(user, overlay, tutorialStepsTexts().thisTutorialWillGuideYou());
}

// The engine already listens to its input, which the card and the page it opened both tell.
void tutorialStepsAudio(WalkUser &user)
{
    OnboardingOverlay *overlay = tutorialStepsCard(
        user, OnboardingStep::audio, tutorialStepsTexts().configureAudioInput());
    auto *page = user.waitFor<Audio>(QStringLiteral("the audio settings"));
    // The walk selects no input itself; it only waits until the page reports a current device
    // whose id is not empty.
    user.waitUntil(QStringLiteral("the input in use"), [page] {
        return page->currentDevice() && !page->currentDevice()->id().isEmpty();
    });
    tutorialStepsGoOn(user, overlay, tutorialStepsTexts().greatNextAddAFixtureDevice());
}

// The card opened the devices tab; its + pairs a device found on the network.
void tutorialStepsFixtureDevice(WalkUser &user)
{
    OnboardingOverlay *overlay = tutorialStepsCard(
        user, OnboardingStep::fixtureDevice, tutorialStepsTexts().addAFixtureDevice());
    user.waitFor<FixtureDevices>(QStringLiteral("the devices tab"));
    // Pairing is left to walkPairDevice; the card's changed text is what then confirms the
    // tutorial noticed the new device.
    walkPairDevice(user);
    tutorialStepsGoOn(user, overlay, tutorialStepsTexts().greatNextAddAFixture());
}

// The card opened the fixtures tab; its + makes a fixture of the paired device.
void tutorialStepsFixture(WalkUser &user)
{
    OnboardingOverlay *overlay
        = tutorialStepsCard(user, OnboardingStep::fixture, tutorialStepsTexts().addAFixture());
    auto *page = user.waitFor<Fixtures>(QStringLiteral("the fixtures tab"));
    user.clickNamed(QStringLiteral("create"), page);
    auto *dialog = user.waitFor<AddFixtureDialog>(QStringLiteral("the add-fixture dialog"));
    user.type(dialog->nameField()->editor(), tutorialStepsFixtureName);
    user.click(dialog->nextButton());
    // Next leads to the device list, where walkTickDevice ticks the paired device. Add is only
    // pressed once it is enabled.
    walkTickDevice(user, dialog->deviceList());
    user.waitUntil(QStringLiteral("a device to add"),
                   [dialog] { return dialog->addButton()->isEnabled(); });
    user.click(dialog->addButton());
    user.waitForNoDialog();
    tutorialStepsGoOn(user, overlay, tutorialStepsTexts().greatNextCreateAScene());
}

Scenes *tutorialStepsScenes(WalkUser &user)
{
    return user.waitFor<Scenes>(QStringLiteral("the scenes page"));
}

// The card opened the scenes page, whose + glows. A new home has one colour scheme, chosen
// without a tap. The fixture is left out here and added in the editor: the tutorial then shows
// its card for that too.
void tutorialStepsScene(WalkUser &user)
{
    // The overlay is not needed here: this step ends by creating the scene, and the following step
    // checks the card that comes next.
    tutorialStepsCard(user, OnboardingStep::scene, tutorialStepsTexts().createAScene());
    AppIconButton *add = tutorialStepsScenes(user)->sceneList()->addButton();
    user.waitUntil(QStringLiteral("the + to glow"), [add] { return add->glow(); });
    user.click(add);
    auto *dialog = user.waitFor<CreateSceneDialog>(QStringLiteral("the create-scene dialog"));
    user.type(dialog->nameBox()->editor(), tutorialStepsSceneName);
    user.click(dialog->nameNextButton());
    PickList *schemes = dialog->colorSchemeList();
    // Exactly one scheme, titled Default, already selected, with Next enabled; this is the check
    // that a new home picks its only scheme without a tap.
    user.waitUntil(QStringLiteral("the colour scheme Default chosen"), [dialog, schemes] {
        const QList<AppListTile *> &rows = schemes->tiles();
        return rows.size() == 1 && rows.first()->text()->title() == u"Default"
            && rows.first()->isSelected() && dialog->colorSchemeNextButton()->isEnabled();
    });
    user.click(dialog->colorSchemeNextButton());
    PickList *fixtures = dialog->fixtureList();
    user.waitUntil(QStringLiteral("the fixture offered"), [fixtures] {
        return fixtures->checkboxes().size() == 1
            && WalkUser::isShown(fixtures->checkboxes().first());
    });
    // The fixture may be offered already ticked; clicking it unticks it, so the scene is created
    // without it.
    if (fixtures->checkboxes().first()->value())
        user.click(fixtures->checkboxes().first());
    user.click(dialog->createButton());
    user.waitForNoDialog();
}

SceneEditor *tutorialStepsEditor(WalkUser &user)
{
    return user.waitFor<SceneEditor>(QStringLiteral("the scene editor"));
}

void tutorialStepsSceneFixture(WalkUser &user)
{
    OnboardingOverlay *overlay = tutorialStepsCard(
        user, OnboardingStep::addSceneFixture, tutorialStepsTexts().addAFixture());
    // The title is the same addAFixture text the fixture step's card uses, so only the body text
    // tells this card apart.
    if (overlay->card()->textLabel()->text()
        != tutorialStepsTexts().addOneOrMoreFixtureToYourScene())
        throw std::runtime_error("the card does not ask for a fixture in the scene");
    AppIconButton *add = tutorialStepsEditor(user)->fixturePane()->addButton();
    user.waitUntil(QStringLiteral("the editor's + to glow"), [add] { return add->glow(); });
    user.click(add);
    auto *dialog
        = user.waitFor<AddSceneFixtureDialog>(QStringLiteral("the scene's add-fixture dialog"));
    // The dialog is expected to offer the one fixture already ticked; the walk only checks that
    // before pressing Add.
    user.waitUntil(QStringLiteral("the fixture ticked"), [dialog] {
        const QList<AppCheckbox *> &rows = dialog->list()->checkboxes();
        return rows.size() == 1 && rows.first()->value() && dialog->addButton()->isEnabled();
    });
    user.click(dialog->addButton());
    user.waitForNoDialog();
}

// Before making the scene the user puts a mix in the library, which the scene editor then offers.
void tutorialStepsLibraryMix(WalkUser &user)
{
    // The mix is made while the card still asks for a scene, which is why tutorialSteps runs this
    // step before tutorial-scene.
    tutorialStepsCard(user, OnboardingStep::scene, tutorialStepsTexts().createAScene());
    user.clickText(tutorialStepsTexts().library());
    walkStartCreatingLibraryEntry(user, tutorialStepsTexts().effectMix(2), tutorialStepsMixName);
    user.confirmName();
    user.waitFor<EffectMixEditor>(QStringLiteral("the editor of ") + tutorialStepsMixName);
    // Going back to the scenes page leaves the glowing + where tutorial-scene expects to find it.
    user.clickText(tutorialStepsTexts().scene(2));
}

EffectMixSetup *tutorialStepsSetup(WalkUser &user)
{
    return user.waitFor<EffectMixSetup>(QStringLiteral("the effect-mix setup"));
}

// The setup lists the library's mix; the user selects it.
void tutorialStepsEffectMix(WalkUser &user)
{
    tutorialStepsCard(user, OnboardingStep::effectMix, tutorialStepsTexts().selectAnEffectMix());
    // Choosing the tutorial's fixture in the pane's drop-down is what the next wait relies on to
    // bring up the effect-mix setup.
    user.chooseDropDownEntry(tutorialStepsEditor(user)->fixturePane()->dropDown(),
                             tutorialStepsFixtureName);
    EffectMixSetup *setup = tutorialStepsSetup(user);
    user.waitUntil(QStringLiteral("the setup listing ") + tutorialStepsMixName, [setup] {
        // Exactly one row, titled with the library mix's name, so the click below selects that mix
        // and no other.
        return setup->rows().size() == 1
            && setup->rows().first()->text()->title() == tutorialStepsMixName;
    });
    user.click(setup->rows().first());
    user.waitUntil(QStringLiteral("Load enabled"),
                   [setup] { return setup->loadButton()->isEnabled(); });
}

// The card, still asking for a mix, leaves the setup's Load free to press at this window size.
WalkStep tutorialStepsLoadFree(QSize size)
{
    // The step name carries the size, e.g. QSize(1000, 700) gives "tutorial-effect-mix-1000x700".
    return {QStringLiteral("tutorial-effect-mix-%1x%2").arg(size.width()).arg(size.height()),
            [size](WalkUser &user) {
                user.resizeWindow(size);
                AppButton *load = tutorialStepsSetup(user)->loadButton();
                // At each size Load must be both shown and not covered. The card is then checked
                // again for the effectMix step, so a resize must not have moved the tutorial on.
                user.waitUntil(QStringLiteral("Load free of the card"), [load] {
                    return WalkUser::isShown(load) && WalkUser::isUncovered(load);
                });
                tutorialStepsCard(
                    user, OnboardingStep::effectMix, tutorialStepsTexts().selectAnEffectMix());
            }};
}

// Load gives the fixture a copy of the library's mix.
void tutorialStepsLoad(WalkUser &user)
{
    user.click(tutorialStepsSetup(user)->loadButton());
    SceneEditor *editor = tutorialStepsEditor(user);
    // The setup closing while a fixture preview is present is taken as the mix loaded onto the
    // fixture.
    user.waitUntil(QStringLiteral("the fixture's copy of ") + tutorialStepsMixName,
                   [editor] { return !editor->effectMixSetup() && editor->fixturePreview(); });
}

void tutorialStepsActivate(WalkUser &user)
{
    tutorialStepsCard(
        user, OnboardingStep::activateScene, tutorialStepsTexts().activateYourScene());
    Scenes *page = tutorialStepsScenes(user);
    // The scene the earlier steps created is expected to be the selected one; its id picks the
    // play button to press.
    const std::optional<qint64> id = page->selectedSceneId();
    if (!id)
        throw std::runtime_error("the new scene is not selected");
    user.click(page->sceneList()->playButton(*id));
    user.waitUntil(QStringLiteral("the scene active"),
                   [page, id] { return page->activeSceneId() == id; });
}

// The last card ends the tutorial for good.
void tutorialStepsEnjoy(WalkUser &user)
{
    OnboardingOverlay *overlay
        = tutorialStepsCard(user, OnboardingStep::enjoy, tutorialStepsTexts().enjoyKelvora());
    AppButton *finish = overlay->card()->primaryButton();
    // Here the primary button must read finish rather than next, so tutorialStepsGoOn's check
    // would not pass.
    user.waitUntil(QStringLiteral("the Finish button"), [finish] {
        return finish->isEnabled() && finish->text() == tutorialStepsTexts().finish();
    });
    user.click(finish);
    // The card pointer going null is taken as the card gone.
    user.waitUntil(QStringLiteral("the card to go"), [overlay] { return !overlay->card(); });
    // The stored onboarding state is read through the API on each poll until it reports dismissed,
    // so the finish is checked beyond what the window shows.
    user.waitUntil(QStringLiteral("the tutorial stored as finished"),
                   [] { return test::await(readOnboardingState()).dismissed(); });
}

} // namespace

QList<WalkStep> tutorialSteps()
{
    // The order is the tutorial's own: each step waits for the card the previous step left.
    return {
        {QStringLiteral("tutorial-welcome"), &tutorialStepsWelcome},
        {QStringLiteral("tutorial-audio"), &tutorialStepsAudio},
        {QStringLiteral("tutorial-fixture-device"), &tutorialStepsFixtureDevice},
        {QStringLiteral("tutorial-fixture"), &tutorialStepsFixture},
        {QStringLiteral("tutorial-library-mix"), &tutorialStepsLibraryMix},
        {QStringLiteral("tutorial-scene"), &tutorialStepsScene},
        {QStringLiteral("tutorial-scene-fixture"), &tutorialStepsSceneFixture},
        {QStringLiteral("tutorial-effect-mix"), &tutorialStepsEffectMix},
        // The window's first size last, for the steps after.
        tutorialStepsLoadFree(QSize(1000, 700)),
        tutorialStepsLoadFree(QSize(1440, 900)),
        tutorialStepsLoadFree(QSize(1280, 800)),
        {QStringLiteral("tutorial-effect-mix-load"), &tutorialStepsLoad},
        {QStringLiteral("tutorial-activate"), &tutorialStepsActivate},
        {QStringLiteral("tutorial-enjoy"), &tutorialStepsEnjoy},
    };
}
