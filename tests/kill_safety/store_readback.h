#pragma once

#include "store_model.h"

#include <QStringList>

namespace kill_safety {

// The store as the engine shows it after a start, with what could not be read or does not hold
// what the loop wrote.
struct StoreReadback
{
    StoreModel model;
    QStringList problems;
};

// Reads every effect, scene, paired device, fixture and effect mix through the engine, each item
// by itself as the pages do. Needs the bridge up.
StoreReadback readBackStore();

// The program every effect of the loop runs after its name and padding.
QString loopEffectProgram();

} // namespace kill_safety
