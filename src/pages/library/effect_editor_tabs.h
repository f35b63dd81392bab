#pragma once

#include <QWidget>

#include <functional>

class AppMarkdown;
class CodeEditingController;
class CodeEditor;
class CodeErrorLines;
class QStackedWidget;
class QTabBar;

// The tabs of the effect editor's middle area: the program's source ("Code"), the engine's
// description of the data the program can read ("Data") and the reference of the built-in
// functions ("Builtin Functions"). Switching tabs is immediate and keeps every page.
class EffectEditorTabs final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int codeTab = 0;
    static constexpr int dataTab = 1;
    static constexpr int builtinFunctionsTab = 2;

    // Where the built-in function reference ships.
    static QString builtinFunctionDocsPath();

    // `source` and `data` are the texts shown in the two code panes; `errorLines` marks lines of
    // the source. `onSourceChanged` hears of each pause in typing or moving the cursor, and
    // `onSaveShortcut` of the save shortcut pressed in the source editor; both are called only
    // while `context` lives.
    EffectEditorTabs(CodeEditingController *source,
                     CodeErrorLines *errorLines,
                     CodeEditingController *data,
                     QObject *context,
                     std::function<void()> onSourceChanged,
                     std::function<void()> onSaveShortcut,
                     QWidget *parent = nullptr);

    QTabBar *tabBar() const { return m_tabBar; }
    CodeEditor *sourceEditor() const { return m_sourceEditor; }
    CodeEditor *dataPane() const { return m_dataPane; }
    AppMarkdown *builtinFunctions() const { return m_builtinFunctions; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadBuiltinFunctionDocs();

    QTabBar *m_tabBar;
    QStackedWidget *m_pages;
    CodeEditor *m_sourceEditor;
    CodeEditor *m_dataPane;
    AppMarkdown *m_builtinFunctions;
    std::function<void()> m_onSaveShortcut;
};
