#pragma once

#include "core/logging/logger.h"

// The log of the self-updater and of the application's side of it.
const Logger &updatesLog();
