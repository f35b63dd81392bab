#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class WalkUser;

// One step of the walk: what a user does, named for its picture, and the warnings and errors it
// causes on purpose. A logged warning or error passes when its message contains one of these, and
// each of these must be logged: a failure the step provokes (an engine reply scripted to fail,
// say) is never swallowed silently.
struct WalkStep final
{
    QString name;
    std::function<void(WalkUser &)> action;
    QStringList provokes = {};
};
