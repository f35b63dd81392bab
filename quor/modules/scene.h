#pragma once

#include "engine_types.h"

#include <string>
#include <vector>

namespace quor::engine::scene {

// Takes the fixture out of every stored scene, with its effect mix, and, once that is saved, out
// of the scenes that are loaded or playing; gives the stored scenes it was taken from, in their
// order.
std::vector<SceneItem> removeFixtureFromAllScenes(const std::string &fixtureId);

} // namespace quor::engine::scene
