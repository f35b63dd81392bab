/*
 * Maps tutorial steps to their stored names by position in one table, and holds the shared current
 * step.
 */
#include "app_services/onboarding_step.h"

#include <array>

namespace {

// The order must match the enum's declaration, because the enum value is the index: scene (4)
// reads stepNames[4], "scene".
constexpr std::array<QLatin1StringView, 9> stepNames{
    QLatin1StringView("welcome"),
    QLatin1StringView("audio"),
    QLatin1StringView("fixtureDevice"),
    QLatin1StringView("fixture"),
    QLatin1StringView("scene"),
    QLatin1StringView("addSceneFixture"),
    QLatin1StringView("effectMix"),
    QLatin1StringView("activateScene"),
    QLatin1StringView("enjoy"),
};

} // namespace

QLatin1StringView name(OnboardingStep step)
{
    // at() throws std::out_of_range for a value cast from outside the enum.
    return stepNames.at(static_cast<std::size_t>(step));
}

QString toString(OnboardingStep step)
{
    return QStringLiteral("OnboardingStep.") + name(step);
}

std::optional<OnboardingStep> onboardingStepNamed(const QString &name)
{
    // A linear, case-sensitive search: "Welcome" gives none.
    for (std::size_t i = 0; i < stepNames.size(); ++i) {
        if (name == stepNames[i])
            return static_cast<OnboardingStep>(i);
    }
    return std::nullopt;
}

ValueNotifier<std::optional<OnboardingStep>> &currentOnboardingStep()
{
    // A function-local static, created on the first call and shared by every caller.
    static ValueNotifier<std::optional<OnboardingStep>> value;
    return value;
}
