#pragma once

#include "core/logging/logger.h"

#include <QCoro/QCoroTask>
#include <QString>

// Starts a task that nobody awaits. A failure it ends with is logged on `log` under `what`
// instead of being lost with the task or reaching the event loop.
void runDetached(QCoro::Task<> task, const Logger &log, const QString &what);
