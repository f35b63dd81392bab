#include "pages/scenes/create_scene_dialog.h"

void showCreateSceneDialog(QWidget *, std::function<void(const Scene &)>) {}
