#pragma once

#include <QString>

#include <exception>

// How a failure reads to the user: its text form. An engine error's names its type around its
// message ("EngineException(...)"); any other failure's is its message.
QString failureText(const std::exception &failure);
