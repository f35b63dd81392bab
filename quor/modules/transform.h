#pragma once

#include "engine_types.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace quor::engine::transform {

// JSON form of a layer transform, for the modules that store or export layers. The reader throws
// OperationError naming the place of the first thing that is wrong.
QJsonObject transformJson(const LayerTransform &transform);
LayerTransform transformFromJson(const QJsonValue &value, const QString &place);

} // namespace quor::engine::transform
