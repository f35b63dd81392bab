#pragma once

#include "walk_step.h"

#include <QList>

// The walk's steps, in the order a user takes them. A new part of the walk is a function here
// whose steps walkSteps() appends.
QList<WalkStep> startSteps();
QList<WalkStep> librarySteps();
QList<WalkStep> settingsSteps();
QList<WalkStep> fixtureSteps();
QList<WalkStep> sceneSteps();
QList<WalkStep> engineSteps();

inline QList<WalkStep> walkSteps()
{
    return startSteps() + librarySteps() + settingsSteps() + fixtureSteps() + sceneSteps()
        + engineSteps();
}
