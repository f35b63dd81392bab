#pragma once

#include "quor/api/initialize.h"
#include "quor/api/onboarding.h"
#include "quor/api/ui.h"
#include "quor/engine_data_folder.h"

#include <QFuture>

#include <functional>

// The engine operations the root view calls: the engine's own unless a test replaces them to
// decide when each one completes.
struct AppEngineCalls final
{
    std::function<QFuture<UIConfig>()> readUIConfig = &UIConfig::read;
    std::function<QFuture<void>(const UIConfig &)> writeUIConfig = [](const UIConfig &config) {
        return config.write();
    };
    std::function<QFuture<OnboardingState>()> readOnboardingState = &::readOnboardingState;
    std::function<QFuture<void>(const OnboardingState &)> writeOnboardingState
        = &::writeOnboardingState;
    std::function<QFuture<void>()> initializeEngine = &::initializeEngine;
    std::function<QFuture<void>()> shutdownEngine = &::shutdownEngine;
    // Whether another process holds the engine's data folder, which the engine then refuses.
    std::function<bool()> dataFolderInUse = [] {
        return EngineDataFolder::isInUse(EngineDataFolder::path());
    };
};
