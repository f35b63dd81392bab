#pragma once

// The user interface's entry point, run by the host once Qt is up.
void startApp();
