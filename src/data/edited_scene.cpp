/*
 * One notifier, created on the first call and shared by every caller.
 */
#include "data/edited_scene.h"

ValueNotifier<std::optional<Scene>> &editedScene()
{
    static ValueNotifier<std::optional<Scene>> notifier;
    return notifier;
}
