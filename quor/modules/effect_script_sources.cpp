/*
 * Loads the engine's built-in JavaScript from Qt resources under ":/quor/scripts/", decoding each
 * file as UTF-8.
 */
#include "modules/effect_script_sources.h"

#include <QFile>

#include <array>
#include <stdexcept>

namespace quor::engine {

namespace {

QString scriptResource(const char *name)
{
    // A name without a matching resource makes open() fail, which throws std::logic_error naming
    // the script.
    QFile file(QStringLiteral(":/quor/scripts/") + QLatin1StringView(name));
    if (!file.open(QIODevice::ReadOnly))
        throw std::logic_error(std::string("the engine's script ") + name + " is not built in");
    return QString::fromUtf8(file.readAll());
}

} // namespace

// The four texts are read together on the first call. If one is missing, the throw leaves the
// static uninitialised, so the next call tries all four again.
const QString &effectScriptSource(EffectScriptSource source)
{
    // In the order of EffectScriptSource.
    static const std::array<QString, 4> sources = {scriptResource("builtins.js"),
                                                   scriptResource("driver.js"),
                                                   scriptResource("syntax_checker.js"),
                                                   scriptResource("default_effect.js")};
    // at() throws std::out_of_range for a value outside the four enumerators.
    return sources.at(static_cast<std::size_t>(source));
}

} // namespace quor::engine
