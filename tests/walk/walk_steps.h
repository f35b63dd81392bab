#pragma once

#include "fault_cases.h"
#include "walk_step.h"

#include <QList>
#include <QString>

// The walk's steps, in the order a user takes them. A new part of the walk is a function here
// whose steps walkSteps() appends.
// A first start, up to the tutorial's first card.
QList<WalkStep> startSteps();
QList<WalkStep> dismissTutorialSteps();
// Follows the tutorial's cards from the first to the last, doing what each card asks, with a mix
// made in the library for the scene's fixture to load.
QList<WalkStep> tutorialSteps();
QList<WalkStep> librarySteps();
// Opens the library's tab `tab` (the library shown) and starts creating an entry there: the name
// prompt open with `name` typed.
void walkStartCreatingLibraryEntry(WalkUser &user, const QString &tab, const QString &name);
QList<WalkStep> settingsSteps();
QList<WalkStep> fixtureSteps();
QList<WalkStep> sceneSteps();
QList<WalkStep> engineSteps();
// Pairs a network device, changes its settings and maps it into a fixture, after the rest: the
// walk's scenes run without one.
QList<WalkStep> deviceSteps();

// The application left running after the walk: the walk's scene with eight fixtures live in its
// editor beside the status graph, for `periods` periods of `secondsPerPeriod`, after each of
// which the pages close, the engine's open handles and streams return to their start counts and
// the resident memory is sampled; it may grow less than 5 MB after the first sample.
QList<WalkStep> soakSteps(int periods, int secondsPerPeriod);

// With `faultReport` named, every operation of faultCases() fails once of each kind before the
// step that performs it, and the outcomes go to that file.
inline QList<WalkStep> walkSteps(const QString &faultReport = {})
{
    const QList<WalkStep> steps = startSteps() + dismissTutorialSteps() + librarySteps()
        + settingsSteps() + fixtureSteps() + sceneSteps() + engineSteps() + deviceSteps();
    return faultReport.isEmpty() ? steps : withFaults(steps, faultCases(), faultReport);
}

// A new user's first start, following the tutorial to its end.
inline QList<WalkStep> tutorialWalkSteps()
{
    return startSteps() + tutorialSteps();
}
