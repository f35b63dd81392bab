/*
 * Runs each JavaScript effect in a QJSEngine of its own and turns its failures into EffectError
 * values. start first checks syntax with a per-thread parser engine whose outcomes are cached by
 * source. It then evaluates the builtins and driver scripts, runs the program under the watchdog
 * to find render, and hands render and the light count to the driver. The driver's object gives
 * the setInputs, frame, audio and colors values the script keeps, which setInputs and render call
 * into, each under a time budget. Budgets are the defaults unless a test control has set them.
 */
#include "modules/effect_script.h"

#include "modules/effect_color.h"
#include "modules/effect_script_sources.h"
#include "modules/script_watchdog.h"
#include "quor_contract.h"

#include <QByteArray>
#include <QJSEngine>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <string>
#include <unordered_map>

namespace quor::engine {

namespace {

// The names the engine gives the scripts it evaluates; errors are placed on the program's lines
// by the frames of its file only.
const QString programFile = QStringLiteral("effect.js");
const QString builtinsFile = QStringLiteral("builtins.js");
const QString driverFile = QStringLiteral("driver.js");

// Appended on a line of its own, so that the lines of the program stay where they are: gives the
// program's render however it was declared.
const QString findRender = QStringLiteral("\n;(typeof render === \"function\" ? render : null)");

// Reported as a runtime error with no lines when the program's last expression is not callable.
const QString noRender
    = QStringLiteral("The program defines no function render(light, params, colors, audio, time).");

// The budgets a test control set, in microseconds; 0 for the engine's own.
std::atomic<std::int64_t> frameBudgetSet = 0;
std::atomic<std::int64_t> startBudgetSet = 0;

std::int64_t budgetSetting(std::optional<std::chrono::microseconds> budget)
{
    // A set budget is at least 1 µs, so even a zero duration counts as set; none gives 0, which
    // frameBudget and startBudget read as the engine's default.
    return budget ? std::max<std::int64_t>(budget->count(), 1) : 0;
}

QString scriptText(const std::string &text)
{
    return QString::fromStdString(text);
}

QString describeThrown(const QJSValue &thrown)
{
    // Error objects already print as "Name: message"; other thrown values are prefixed, so throw 5
    // gives "Uncaught exception: 5".
    if (thrown.isError())
        return thrown.toString();
    return QStringLiteral("Uncaught exception: ") + thrown.toString();
}

bool isProgramFile(QStringView url)
{
    // Matches the bare name or any URL ending in ":effect.js".
    return url == programFile || url.endsWith(u':' + programFile);
}

// The line of the innermost place in the program among the frames of a stack: frames
// "function@url:line" of an error's stack, or "function:line:column:url" of an exception trace.
std::vector<std::int32_t> programLine(const QStringList &frames, bool trace)
{
    for (const QString &frame : frames) {
        QStringView url;
        QStringView line;
        if (trace) {
            // The URL may itself hold colons, so it is everything after the third colon:
            // "f:12:3:file:effect.js" gives line "12" and url "file:effect.js".
            const QList<QStringView> parts = QStringView(frame).split(u':');
            if (parts.size() < 4)
                continue;
            line = parts.at(1);
            url = QStringView(frame).sliced(parts.at(0).size() + parts.at(1).size()
                                            + parts.at(2).size() + 3);
        } else {
            const qsizetype at = frame.lastIndexOf(u'@');
            const qsizetype colon = frame.lastIndexOf(u':');
            if (at < 0 || colon < at)
                continue;
            url = QStringView(frame).sliced(at + 1, colon - at - 1);
            line = QStringView(frame).sliced(colon + 1);
        }
        bool ok = false;
        const int number = line.toInt(&ok);
        // The innermost frame in the program wins; frames of builtins.js or driver.js are passed
        // over, so a throw inside a helper reports the program line that called it.
        if (ok && number > 0 && isProgramFile(url))
            return {number};
    }
    return {};
}

std::vector<std::int32_t> errorLines(const QJSValue &error)
{
    // Only Error objects carry a stack; other thrown values give no lines.
    if (!error.isError())
        return {};
    return programLine(error.property(QStringLiteral("stack")).toString().split(u'\n'), false);
}

EffectError
runtimeError(const Effect &effect, const QString &message, std::vector<std::int32_t> lines)
{
    return EffectError_RuntimeError{effect.id, message.toStdString(), std::move(lines)};
}

QJSValue colorValue(QJSEngine &engine, const RgbColor &color)
{
    QJSValue value = engine.newObject();
    value.setProperty(QStringLiteral("r"), int(color.r));
    value.setProperty(QStringLiteral("g"), int(color.g));
    value.setProperty(QStringLiteral("b"), int(color.b));
    return value;
}

RgbColor resolvedColor(const EffectColor &color, const EffectColorScheme &scheme)
{
    if (const auto *rgb = std::get_if<EffectColor_RgbColor>(&color))
        return rgb->field0;
    return effect_color::resolve(scheme, std::get<EffectColor_ColorReference>(color).field0);
}

QJSValue
parameterValue(QJSEngine &engine, const EffectParameter &parameter, const EffectColorScheme &scheme)
{
    return std::visit(
        [&](const auto &p) -> QJSValue {
            using P = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<P, EffectParameter_Color>) {
                return colorValue(engine, resolvedColor(p.value, scheme));
            } else if constexpr (std::is_same_v<P, EffectParameter_Palette>) {
                // A palette becomes an array of {r, g, b} objects, each colour resolved under the
                // scheme.
                QJSValue colors = engine.newArray(quint32(p.colors.size()));
                for (std::size_t i = 0; i < p.colors.size(); ++i)
                    colors.setProperty(quint32(i),
                                       colorValue(engine, resolvedColor(p.colors[i], scheme)));
                return colors;
            } else if constexpr (std::is_same_v<P, EffectParameter_Boolean>) {
                return QJSValue(p.value);
            } else {
                // Every other parameter kind is passed as a number.
                return QJSValue(double(p.value));
            }
        },
        parameter);
}

struct SyntaxResult
{
    QString message;
    std::vector<std::int32_t> lines;
};

// One parser per thread, with the outcomes of the programs it has seen: lists of effects ask
// for the same programs again and again.
class SyntaxChecker final
{
public:
    static SyntaxChecker &forThisThread()
    {
        // Each thread builds its own parser engine on its first check, so no engine is shared
        // between threads.
        thread_local SyntaxChecker checker;
        return checker;
    }

    std::optional<SyntaxResult> check(const std::string &source)
    {
        // Both outcomes are cached: nullopt for a program that parsed, the error for one that did
        // not.
        if (const auto known = m_known.find(source); known != m_known.end())
            return known->second;
        // Once 4096 sources are known, the whole cache is dropped instead of evicting one, which
        // bounds its memory.
        if (m_known.size() >= maxKnown)
            m_known.clear();
        const std::optional<SyntaxResult> result = parse(scriptText(source));
        m_known.emplace(source, result);
        return result;
    }

private:
    static constexpr std::size_t maxKnown = 4096;

    SyntaxChecker()
        : m_engine(std::make_unique<QJSEngine>())
    {
        const QJSValue checker
            = m_engine->evaluate(effectScriptSource(EffectScriptSource::syntaxChecker));
        // The checker gives a sentinel and a check function; check returns the sentinel when the
        // text it was given parses.
        m_parsed = checker.property(QStringLiteral("parsed"));
        m_check = checker.property(QStringLiteral("check"));
    }

    std::optional<SyntaxResult> parse(const QString &program) const
    {
        // The throw must not end a leading "use strict", which makes more of the program an
        // error.
        static const QRegularExpression strict(
            QStringLiteral(R"(^(?:\s|//[^\n]*|/\*[\s\S]*?\*/)*(["'])use strict\1)"));
        // The prefix throws the sentinel before any of the program can run, and has no line break,
        // so the parser's line numbers are the program's own.
        const QString stop = strict.match(program).hasMatch()
            ? QStringLiteral("\"use strict\"; throw kelvoraParsed;")
            : QStringLiteral("throw kelvoraParsed;");
        const QJSValue outcome = m_check.call({stop + program});
        if (outcome.strictlyEquals(m_parsed))
            return std::nullopt;
        std::vector<std::int32_t> lines;
        // Only a positive lineNumber is kept; without one the error has no lines.
        if (const int line = outcome.property(QStringLiteral("lineNumber")).toInt(); line > 0)
            lines.push_back(line);
        return SyntaxResult{describeThrown(outcome), std::move(lines)};
    }

    // Declared before the values that live in it, so that they are destroyed first.
    std::unique_ptr<QJSEngine> m_engine;
    QJSValue m_parsed;
    QJSValue m_check;
    std::unordered_map<std::string, std::optional<SyntaxResult>> m_known;
};

} // namespace

// A light count of zero is raised to one, so the colour buffer and the driver always have a light.
EffectScript::EffectScript(const Effect &effect, std::uint32_t lightCount)
    : m_effect(effect)
    , m_lightCount(std::max<std::uint32_t>(lightCount, 1))
    , m_started(std::chrono::steady_clock::now())
    , m_colors(m_lightCount)
    , m_engine(std::make_unique<QJSEngine>())
{}

EffectScript::~EffectScript() = default;

std::chrono::microseconds EffectScript::frameBudget()
{
    const std::int64_t set = frameBudgetSet.load();
    return set > 0 ? std::chrono::microseconds(set) : defaultFrameBudget;
}

void EffectScript::setBudgets(std::optional<std::chrono::microseconds> frame,
                              std::optional<std::chrono::microseconds> start)
{
    frameBudgetSet.store(budgetSetting(frame));
    startBudgetSet.store(budgetSetting(start));
}

std::chrono::microseconds EffectScript::stopBudget()
{
    return stopFrames * frameBudget();
}

std::chrono::microseconds EffectScript::startBudget()
{
    const std::int64_t set = startBudgetSet.load();
    // Unset, the start gets at least the stop budget: with the default frame budget of 16666 µs,
    // stop is 66664 µs and start stays 500000 µs.
    return set > 0 ? std::chrono::microseconds(set) : std::max(defaultStartBudget, stopBudget());
}

std::optional<EffectError_CompileError> EffectScript::checkSyntax(const Effect &effect)
{
    std::optional<SyntaxResult> result = SyntaxChecker::forThisThread().check(effect.source);
    if (!result)
        return std::nullopt;
    return EffectError_CompileError{
        effect.id, result->message.toStdString(), std::move(result->lines)};
}

template<class Work>
EffectScript::Watched EffectScript::watched(std::chrono::microseconds budget, Work work)
{
    Watched outcome;
    {
        // The watch covers only the work, so the time used is read before it ends.
        const ScriptWatchdog::Watch watch = ScriptWatchdog::instance().watch(*m_engine, budget);
        outcome.error = work();
        outcome.used = watch.used();
    }
    // When the engine was interrupted during the work, its result becomes runtime exceeded, and
    // the flag is cleared so later calls run.
    if (m_engine->isInterrupted()) {
        m_engine->setInterrupted(false);
        outcome.error = EffectError_RuntimeExceeded{m_effect.id};
    }
    return outcome;
}

EffectScript::Started
EffectScript::start(const Effect &effect, const EffectColorScheme &scheme, std::uint32_t lightCount)
{
    if (std::optional<EffectError_CompileError> error = checkSyntax(effect))
        return std::move(*error);
    // Built with new because the constructor is private.
    std::unique_ptr<EffectScript> script(new EffectScript(effect, lightCount));
    QJSEngine &engine = *script->m_engine;
    const QJSValue builtins
        = engine.evaluate(effectScriptSource(EffectScriptSource::builtins), builtinsFile);
    const QJSValue driver
        = engine.evaluate(effectScriptSource(EffectScriptSource::driver), driverFile);
    // Broken builtins, or a driver that is not a function, is reported as an internal error rather
    // than the program's error.
    if (builtins.isError() || !driver.isCallable()) {
        return EffectError_InternalError{
            effect.id,
            "the effect runtime did not start: "
                + describeThrown(builtins.isError() ? builtins : driver).toStdString()};
    }
    QJSValue render;
    // Describing what the program threw runs its code too (a toString of its own).
    Watched started = script->watched(startBudget(), [&]() -> std::optional<EffectError> {
        QStringList trace;
        render = engine.evaluate(scriptText(effect.source) + findRender, programFile, 1, &trace);
        if (trace.isEmpty())
            return std::nullopt;
        // A frame without a function name is the parser's: what the syntax check lets through
        // and the compiler does not.
        if (trace.constFirst().startsWith(u':')) {
            std::vector<std::int32_t> lines;
            // What the parser threw is what evaluate returned, so its lineNumber gives the line.
            if (const int line = render.property(QStringLiteral("lineNumber")).toInt(); line > 0)
                lines.push_back(line);
            return EffectError_CompileError{
                effect.id, describeThrown(render).toStdString(), std::move(lines)};
        }
        // Otherwise the top level threw while running, and the trace gives the innermost program
        // line.
        return runtimeError(effect, describeThrown(render), programLine(trace, true));
    });
    if (started.error)
        return std::move(*started.error);
    // A program that runs but leaves no render function ends here.
    if (!render.isCallable())
        return runtimeError(effect, noRender, {});
    // The four values kept from the driver's object are what setInputs and render call and fill.
    const QJSValue running = driver.call({render, QJSValue(script->m_lightCount)});
    script->m_setInputs = running.property(QStringLiteral("setInputs"));
    script->m_frame = running.property(QStringLiteral("frame"));
    script->m_audio = running.property(QStringLiteral("audio"));
    script->m_lights = running.property(QStringLiteral("colors"));
    // The first inputs are set here, so the first frame has params and colours; a failure here
    // also keeps the script from starting.
    if (std::optional<EffectError> error = script->setInputs(effect, scheme))
        return std::move(*error);
    return script;
}

std::optional<EffectError> EffectScript::setInputs(const Effect &effect,
                                                   const EffectColorScheme &scheme)
{
    // Stored before running, so errors raised in this call name the new effect.
    m_effect = effect;
    // Even setting a property can run the program's code, a setter it gave every object.
    Watched set = watched(stopBudget(), [&]() -> std::optional<EffectError> {
        QJSEngine &engine = *m_engine;
        QJSValue params = engine.newObject();
        for (const EffectParameter &parameter : effect.parameters) {
            const std::string &name = std::visit(
                [](const auto &p) -> const std::string & { return p.name; }, parameter);
            params.setProperty(scriptText(name), parameterValue(engine, parameter, scheme));
        }
        QJSValue colors = engine.newObject();
        // Roles are walked by number up to, but not including, custom.
        for (std::int32_t role = 0; role < std::int32_t(ColorRole::custom); ++role) {
            const auto colorRole = static_cast<ColorRole>(role);
            colors.setProperty(effect_color::roleName(colorRole),
                               colorValue(engine, effect_color::roleColor(scheme, colorRole)));
        }
        // A throw inside the call comes back as the call's value, so isError catches it.
        const QJSValue outcome = m_setInputs.call({params, colors});
        if (outcome.isError())
            return runtimeError(m_effect, describeThrown(outcome), errorLines(outcome));
        return std::nullopt;
    });
    return std::move(set.error);
}

EffectScript::Rendered EffectScript::render(const EffectAudio &audio,
                                            std::chrono::microseconds stopAfter)
{
    // True only on the first call; every later call finds the flag already set.
    const bool first = !std::exchange(m_rendered, true);
    // Seconds since construction, as a fractional number.
    const double time
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
    const Watched frame = watched(
        first ? std::max(stopAfter, startBudget()) : stopAfter,
        [&]() -> std::optional<EffectError> {
            m_audio.setProperty(QStringLiteral("low"), audio.low);
            m_audio.setProperty(QStringLiteral("lowMid"), audio.lowMid);
            m_audio.setProperty(QStringLiteral("highMid"), audio.highMid);
            m_audio.setProperty(QStringLiteral("high"), audio.high);
            m_audio.setProperty(QStringLiteral("beat"), audio.beat);
            m_audio.setProperty(QStringLiteral("downbeat"), audio.downbeat);
            m_audio.setProperty(QStringLiteral("beatPhase"), audio.beatPhase);
            const QJSValue outcome = m_frame.call({time});
            if (outcome.isError())
                return runtimeError(m_effect, describeThrown(outcome), errorLines(outcome));
            // Any value other than null is an object whose error field holds what the program
            // threw.
            if (!outcome.isNull()) {
                const QJSValue thrown = outcome.property(QStringLiteral("error"));
                return runtimeError(m_effect, describeThrown(thrown), errorLines(thrown));
            }
            return std::nullopt;
        });
    // A stopped frame counts as overran, gives no error and leaves colors() as they were.
    if (frame.error && std::holds_alternative<EffectError_RuntimeExceeded>(*frame.error))
        return {std::nullopt, true};
    if (frame.error)
        return {frame.error, false};
    // The first frame is never late; a later one that took 20000 µs against 16666 µs is late but
    // still shown.
    const bool late = !first && frame.used > frameBudget();
    const QByteArray bytes = m_engine->fromScriptValue<QByteArray>(m_lights);
    // Three bytes per light, r, g and b: 2 lights expect 6 bytes, and any other size keeps the old
    // colours.
    if (bytes.size() != qsizetype(3 * m_lightCount))
        return {EffectError_InternalError{m_effect.id, "the effect's colours were lost"}, late};
    for (std::uint32_t i = 0; i < m_lightCount; ++i) {
        m_colors[i] = {std::uint8_t(bytes[3 * i]),
                       std::uint8_t(bytes[3 * i + 1]),
                       std::uint8_t(bytes[3 * i + 2])};
    }
    return {std::nullopt, late};
}

} // namespace quor::engine

extern "C" void quor_test_set_script_budgets(int64_t frame_microseconds, int64_t start_microseconds)
{
    // Zero or a negative value leaves that budget to the engine's own.
    const auto budget = [](int64_t microseconds) {
        return microseconds > 0 ? std::optional(std::chrono::microseconds(microseconds))
                                : std::nullopt;
    };
    quor::engine::EffectScript::setBudgets(budget(frame_microseconds), budget(start_microseconds));
}
