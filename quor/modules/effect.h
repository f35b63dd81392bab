#pragma once

#include "engine_types.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace quor::engine::effect {

// Checks that an effect's program can be compiled, and gives the compile error to report
// otherwise, with the 1-based lines concerned. JavaScript is parsed by the JavaScript engine on
// the preview thread, without running any of it. WGSL, which this engine does not compile, is
// checked for brackets, parentheses and braces each closed by its partner, outside comments.
std::optional<EffectError_CompileError> compileCheck(const Effect &effect);

// Sends an error to every open effect-error stream. Safe from any thread.
void reportEffectError(const EffectError &error);

// The modules that keep embedded copies of library effects (effect mixes, scenes) each register
// one updater: given a library effect, it replaces that effect's copies with
// updatedEmbeddedCopy() and returns how many it replaced. updateEmbeddedInstances answers with
// the counts of the two holders in this order.
enum class EmbeddedEffectHolder { EffectMixes, Scenes };
using EmbeddedEffectUpdater = std::function<std::int64_t(const Effect &libraryEffect)>;
void registerEmbeddedEffectUpdater(EmbeddedEffectHolder holder, EmbeddedEffectUpdater updater);

// An embedded copy brought up to date with its library effect: the copy keeps its id and
// embeddedFrom and takes the library's name, runtime, source and parameters, except that a
// parameter with the same name and kind keeps the copy's value (and a palette its colours).
Effect updatedEmbeddedCopy(const Effect &libraryEffect, const Effect &copy);

// JSON form of an effect, for every module that stores or exports effects inside its own
// records. The reader throws OperationError naming the place of the first thing that is wrong.
QJsonObject effectJson(const Effect &effect);
Effect effectFromJson(const QJsonValue &value, const QString &place);

} // namespace quor::engine::effect
