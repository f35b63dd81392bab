#pragma once

#include "core/logging/level.h"

#include <QString>
#include <QtGlobal>

// The identifier under which the application's records appear in the system log.
inline const QString applicationIdentifier = QStringLiteral("com.kelvora.app");

// Attaches the in-memory history, the system log and the rotating "kelvora.log" in
// `logsDirectory()` to the root logger, sets the root level to INFO and routes Qt's own messages
// into the logger "kelvora.qt". Called once, at start-up, on the UI thread. A log directory that
// cannot be used is logged as a warning and leaves the application without a log file.
void setupLogging();

// HOME/Library/Logs/Kelvora, else XDG_STATE_HOME/Kelvora/logs, else <temp>/Kelvora/logs, skipping
// variables that are unset or empty. Not created here.
QString logsDirectory();

// The log level of one of Qt's own messages.
Level qtMessageLevel(QtMsgType type);
