#pragma once

#include "data/value_notifier.h"
#include "quor/api/scene.h"

#include <optional>

// The scene open in the scene editor, with its unsaved edits, or none. The scenes page is its
// only writer.
ValueNotifier<std::optional<Scene>> &editedScene();
