#pragma once

#include "engine_types.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace quor::engine::effect {

// JSON form of an effect, for every module that stores or exports effects inside its own
// records. The reader throws OperationError naming the place of the first thing that is wrong.
QJsonObject effectJson(const Effect &effect);
Effect effectFromJson(const QJsonValue &value, const QString &place);

} // namespace quor::engine::effect
