#pragma once

#include "quor/api/audio.h"
#include "quor/api/fixture.h"
#include "quor/api/fixture_device.h"
#include "quor/api/scene.h"

#include <QFuture>
#include <QList>

#include <functional>
#include <optional>

// The engine reads of one tutorial refresh; the defaults call the engine, tests replace them.
struct OnboardingEngineReads
{
    std::function<QFuture<QList<FixtureDevice>>()> fixtureDevices = &FixtureDevice::all;
    std::function<QFuture<QList<Fixture>>()> fixtures = &Fixture::all;
    std::function<QFuture<QList<SceneItem>>()> scenes = &Scene::list;
    std::function<QFuture<AudioConfig>()> audioDevice = &::audioDevice;
    std::function<QFuture<std::optional<qint64>>()> activeSceneId = &Scene::activeSceneId;
    std::function<QFuture<Scene>(qint64)> readScene = &Scene::read;
};
