#pragma once

#include "quor/api/scene.h"

#include <functional>

class QWidget;

// Asks for a new scene's name, colour scheme and fixtures, and creates it.
void showCreateSceneDialog(QWidget *context, std::function<void(const Scene &created)> onCreated);
