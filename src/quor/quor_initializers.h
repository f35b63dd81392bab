#pragma once

#include "core/logging/level.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace quor {

// The application level for an engine level text ("TRACE", "warn", ...).
Level levelFromEngine(const QString &levelText);

// Forwards the engine's log records into the application's loggers; the last step of init.
QCoro::Task<> executeQuorInitializers();

} // namespace quor
