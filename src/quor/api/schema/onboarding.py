from schema import *

module("onboarding")

plain("OnboardingState", [
    field("dismissed", "bool", offset=0),
    field("stage", opt("String"), offset=8),
], size=16)

op("read_onboarding_state", "async", "free:readOnboardingState", result="OnboardingState")
op("write_onboarding_state", "async", "free:writeOnboardingState",
   args=[arg("state", "OnboardingState")], error="EngineException")
