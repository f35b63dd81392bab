#pragma once

#include <QCoro/QCoroTask>

// The user interface's entry point, run by the host once Qt is up and its hidden main window
// exists: sets up logging; hands over to a copy already running on the engine's data folder,
// which brings its window to the front while this process ends with success; or else sets up the
// engine bridge, runs the root view in the main window and, after the first frame, configures and
// shows the window.
void startApp();

// Gives the main window its minimum size and its stored size, centres, shows and focuses it.
// When a step before showing fails, the window is still shown and focused, and the failure is
// raised afterwards.
QCoro::Task<> onWindowReady();
