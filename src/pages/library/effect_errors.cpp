/*
 * Turns the engine's effect errors into marks on source lines and a message in the error pane.
 * listen subscribes to the engine's error stream. show, which the preview also calls, drops errors
 * whose id is not the edited one, read at that moment, then dispatches on the error's variant.
 * Compile and runtime errors set marks from their line numbers, a runtime overrun clears the marks
 * and shows a fixed text, and clear empties both marks and pane.
 */
#include "pages/library/effect_errors.h"

#include "core/logging/logger.h"
#include "widgets/code_editor/code_editing_controller.h"
#include "widgets/code_editor/code_error_lines.h"

#include <exception>

EffectErrors::EffectErrors(EditedId editedId, const Logger &log, QObject *parent)
    : QObject(parent)
    , m_editedId(std::move(editedId))
    , m_log(log)
    , m_lines(new CodeErrorLines(this))
    , m_pane(new CodeEditingController(QString(), this))
{}

QString EffectErrors::runtimeExceededText()
{
    return QStringLiteral("Runtime exceeded. Your code is too slow to achieve 60 fps.");
}

void EffectErrors::listen()
{
    m_subscription = createEffectErrorStream().listen(
        this,
        [this](const EffectError &error) { show(error); },
        [this](const std::exception_ptr &failure) {
            // The stream ends with its failure: engine errors are not shown from now on.
            const QString what = QStringLiteral("The effect-error stream failed");
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception &e) {
                m_log.warning(what, LogError::fromException(e));
            } catch (...) {
                m_log.warning(what);
            }
        });
}

void EffectErrors::show(const EffectError &error)
{
    // The id is read once per error, before the visit, so the check inside compares against a
    // single value.
    const QString editedId = m_editedId();
    std::visit(
        [&](const auto &variant) {
            using Variant = std::decay_t<decltype(variant)>;
            // Every variant handled here has effectId, so the filter runs before the type
            // dispatch; errors of other effects leave the marks and the pane unchanged.
            if (variant.effectId() != editedId)
                return;
            if constexpr (std::is_same_v<Variant, EffectError_CompileError>)
                setCompileError(variant);
            else if constexpr (std::is_same_v<Variant, EffectError_RuntimeError>)
                setRuntimeError(variant);
            else if constexpr (std::is_same_v<Variant, EffectError_RuntimeExceeded>)
                setRuntimeExceededError();
            // Internal errors and parked effects are not the program's fault: nothing to mark.
        },
        static_cast<const EffectError::Variants &>(error));
}

void EffectErrors::clear()
{
    m_lines->setErrors({});
    m_pane->setPlainText(QString());
}

void EffectErrors::setCompileError(const EffectError_CompileError &error)
{
    // Marks are always replaced, so a compile error without lines clears the old marks while the
    // pane keeps its old text.
    setLines(error.lineNumbers(), error.message());
    // Without a line there is nothing to point at: the pane keeps what it showed.
    if (!error.lineNumbers().isEmpty())
        m_pane->setPlainText(error.message());
}

void EffectErrors::setRuntimeError(const EffectError_RuntimeError &error)
{
    setLines(error.lineNumbers(), error.message());
    m_pane->setPlainText(error.message());
}

void EffectErrors::setRuntimeExceededError()
{
    // No line is at fault for an overrun, so marks from earlier errors are removed.
    m_lines->setErrors({});
    m_pane->setPlainText(runtimeExceededText());
}

void EffectErrors::setLines(const QList<qint32> &lineNumbers, const QString &message)
{
    QMap<int, QString> errors;
    // Each reported line gets the same message; a line listed twice is stored once, as the map
    // key.
    for (const qint32 line : lineNumbers)
        errors.insert(line, message);
    m_lines->setErrors(errors);
}
