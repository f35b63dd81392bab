#pragma once

#include <QString>

// The folder where the engine keeps its store, found as the stand-in engine finds it, and the
// lock by which an engine keeps every other process off that folder while it runs.
class EngineDataFolder final
{
public:
    EngineDataFolder() = delete;

    // $KELVORA_ENGINE_DATA, or "Kelvora/engine" in the user's data folder; empty when neither is
    // known.
    static QString path();

    // Whether a live process holds the engine's lock on `folder`, so that an engine starting
    // there refuses to. A lock left by a process that is gone does not count.
    static bool isInUse(const QString &folder);
};
