#pragma once

#include "quor/api/effect.h"
#include "quor/stream.h"

#include <QObject>
#include <QString>

#include <functional>

class CodeEditingController;
class CodeErrorLines;
class Logger;

// What the engine reports as wrong with the edited effect: the lines marked in the source editor
// and the text of the error pane. The engine's error stream carries the errors of every effect it
// runs, so only those naming the edited effect are shown.
class EffectErrors final : public QObject
{
    Q_OBJECT

public:
    // The id of the effect being edited, read whenever an error arrives.
    using EditedId = std::function<QString()>;

    static QString runtimeExceededText();

    EffectErrors(EditedId editedId, const Logger &log, QObject *parent);

    CodeErrorLines *lines() const { return m_lines; }
    CodeEditingController *pane() const { return m_pane; }

    // Listens to the engine's effect errors until this object goes.
    void listen();
    // Shows an error of the edited effect; errors of other effects are ignored.
    void show(const EffectError &error);
    // No marks and an empty error pane.
    void clear();

private:
    void setCompileError(const EffectError_CompileError &error);
    void setRuntimeError(const EffectError_RuntimeError &error);
    void setRuntimeExceededError();
    void setLines(const QList<qint32> &lineNumbers, const QString &message);

    EditedId m_editedId;
    const Logger &m_log;
    CodeErrorLines *m_lines;
    CodeEditingController *m_pane;
    quor::StreamSubscription m_subscription;
};
