#pragma once

#include "app_services/onboarding_step.h"

// What one refresh of the tutorial found out about the followed scene.
struct OnboardingSnapshot
{
    bool hasScenes = false;
    bool sceneHasFixtures = false;
    bool sceneHasMixes = false;
    bool sceneIsActive = false;
};

// The step after `step` given what the user has done, advanced at most once; steps before the
// scene advance only by the card's button.
OnboardingStep advanceOnboardingStep(OnboardingStep step, const OnboardingSnapshot &snapshot);
