#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class WalkUser;

// One step of the walk: what a user does, named for its picture, and the warnings and errors it
// causes on purpose (a logged warning or error passes when its message contains one of these).
struct WalkStep final
{
    QString name;
    std::function<void(WalkUser &)> action;
    QStringList provokes = {};
};
