/*
 * Moves the tutorial's scene steps forward from what one refresh observed, at most one step per
 * call; any other step comes back unchanged.
 */
#include "onboarding_snapshot.h"

OnboardingStep advanceOnboardingStep(OnboardingStep step, const OnboardingSnapshot &snapshot)
{
    switch (step) {
    case OnboardingStep::scene:
        if (snapshot.hasScenes)
            return snapshot.sceneHasFixtures ? OnboardingStep::effectMix
                                             : OnboardingStep::addSceneFixture;
        break;
    case OnboardingStep::addSceneFixture:
        if (snapshot.sceneHasFixtures)
            return OnboardingStep::effectMix;
        break;
    case OnboardingStep::effectMix:
        if (snapshot.sceneHasMixes)
            return OnboardingStep::activateScene;
        break;
    case OnboardingStep::activateScene:
        if (snapshot.sceneIsActive)
            return OnboardingStep::enjoy;
        break;
    default:
        break;
    }
    return step;
}
