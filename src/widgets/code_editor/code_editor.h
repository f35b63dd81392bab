#pragma once

#include "core/owner_callback.h"
#include "widgets/code_editor/code_grammar.h"
#include "widgets/code_editor/code_theme.h"
#include "widgets/deferred_report.h"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class CodeEditingController;
class CodeErrorLines;
class CodeGutter;
class CodeHighlighter;
class CodeTextEdit;

// The editor for effect programs and the read-only panes beside them: a code edit coloured by
// the language detected in its text, with an optional gutter (error marks, line numbers, fold
// indicators), reporting a burst of edits or cursor moves as one change after a quiet time.
//
// The caller owns the controller and the error lines. A change still waiting when the editor is
// destroyed is delivered at once from its destructor, provided the callback's context is alive
// and not itself being destroyed; it is never delivered later.
class CodeEditor final : public QWidget
{
    Q_OBJECT

public:
    using OnChanged = std::function<void(const QString &text)>;

    static constexpr int fontPixelSize = 13;

    struct Options
    {
        CodeErrorLines *codeErrorLines = nullptr;
        std::chrono::milliseconds debounce{500};
        bool readOnly = false;
        bool showIndicators = false;
        // Absent: wrap, the component's default.
        std::optional<bool> wordWrap = std::nullopt;
    };

    // The languages every editor registers: "wgsl", "glsl" and "javascript".
    static QList<CodeLanguage> languages();

    CodeEditor(CodeEditingController *controller,
               const CodeTheme &theme,
               const Options &options,
               QWidget *parent = nullptr);
    ~CodeEditor() override;

    // Called with the whole text once per burst of changes, while `context` lives. The context
    // must declare Q_OBJECT: that is how a context already in its destruction is recognised.
    void setOnChanged(QObject *context, OnChanged onChanged);
    void setController(CodeEditingController *controller);
    void setCodeErrorLines(CodeErrorLines *codeErrorLines);

    CodeTextEdit *textEdit() const { return m_edit; }
    CodeHighlighter *highlighter() const { return m_highlighter; }
    // Null without indicators.
    CodeGutter *gutter() const { return m_gutter; }
    bool hasPendingChange() const { return m_report->isPending(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void attach(CodeEditingController *controller);
    void onControllerDestroyed();
    void deliver();

    CodeTheme m_theme;
    QFont m_font;
    QPointer<CodeEditingController> m_controller;
    CodeTextEdit *m_edit;
    CodeHighlighter *m_highlighter = nullptr;
    CodeGutter *m_gutter = nullptr;
    DeferredReport *m_report;
    OwnerCallback<void(const QString &)> m_onChanged;
};
