#pragma once

#include <QString>

namespace quor::engine {

// The JavaScript the engine evaluates beside effect programs, kept as script files that are built
// into the library, so that they read and are edited as JavaScript.
enum class EffectScriptSource {
    // The helper functions every program can call.
    builtins,
    // Runs render over every light of a frame.
    driver,
    // Parses a program without running it.
    syntaxChecker,
    // The program of a new effect.
    newEffectProgram,
};

// Read once. Throws std::logic_error when the script is missing from the build.
const QString &effectScriptSource(EffectScriptSource source);

} // namespace quor::engine
