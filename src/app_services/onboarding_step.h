#pragma once

#include "data/value_notifier.h"

#include <QLatin1StringView>
#include <QString>

#include <optional>

// The tutorial's steps, in the order the user goes through them. The stored stage is the name.
enum class OnboardingStep {
    welcome,
    audio,
    fixtureDevice,
    fixture,
    scene,
    addSceneFixture,
    effectMix,
    activateScene,
    enjoy,
};

QLatin1StringView name(OnboardingStep step);
// "OnboardingStep." followed by the name.
QString toString(OnboardingStep step);
// The step with that name, or none.
std::optional<OnboardingStep> onboardingStepNamed(const QString &name);

// The step on the tutorial card, or none while no step card is shown; pages read it to highlight
// the control the step asks for.
ValueNotifier<std::optional<OnboardingStep>> &currentOnboardingStep();
