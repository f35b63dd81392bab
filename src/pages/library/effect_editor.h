#pragma once

#include "pages/editing/editor_session.h"
#include "quor/api/effect.h"
#include "quor/api/effect_color.h"

#include <QWidget>

#include <functional>

class CodeEditingController;
class CodeEditor;
class EditorTitlePane;
class EffectEditorTabs;
class EffectErrors;
class EffectParametersPane;
class EffectRuntimePane;
class PreviewFixture;
class QSplitter;

// Edits one effect of the library: its source, its runtime and its parameters, with the effect
// running live above the source, the lines the engine reports as failing marked, the engine's
// description of the program's data, the built-in function reference, undo and save. Every
// edited copy is reported to the host before anything is stored; only Save writes to the engine.
class EffectEditor final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int columnWidth = 300;
    static constexpr int previewHeight = 80;
    static constexpr int editorMinimumHeight = 100;
    static constexpr int errorsHeight = 100;
    static constexpr int errorsMinimumHeight = 50;
    static constexpr int titleButtonGap = 4;

    EffectEditor(EffectColorScheme colorScheme,
                 Effect effect,
                 std::function<void(const Effect &)> onChanged,
                 QWidget *parent = nullptr);

    // The host's new value: another effect starts afresh, a new name joins the unsaved edits.
    void setEffect(const Effect &effect);

    EditorSession<Effect> *session() const { return m_session; }
    EditorTitlePane *titlePane() const { return m_titlePane; }
    EffectRuntimePane *runtimePane() const { return m_runtimePane; }
    EffectParametersPane *parametersPane() const { return m_parametersPane; }
    EffectEditorTabs *tabs() const { return m_tabs; }
    CodeEditor *errorPane() const { return m_errorPane; }
    EffectErrors *errors() const { return m_errors; }
    PreviewFixture *preview() const { return m_preview; }
    // The area the parameter editors' floating panels stay in.
    QSplitter *splitView() const { return m_splitView; }

private:
    QWidget *buildPreviewArea();
    QWidget *buildRightColumn();
    void updateEffectSource();
    void updateEffectRuntime(EffectRuntime runtime);
    void updateParameters(const QList<EffectParameter> &parameters);
    void saveFromShortcut();
    // Brings every view that shows the working copy up to date.
    void showWorkingCopy();
    // Undo or another effect replaced the working copy: the source editor shows it again.
    void restoreSource();
    void showDataDocumentation(const Effect &effect);

    EffectColorScheme m_colorScheme;
    // The effect as the host last handed it over.
    Effect m_hostEffect;
    EditorSession<Effect> *m_session;
    CodeEditingController *m_source;
    CodeEditingController *m_dataDocumentation;
    EffectErrors *m_errors;
    // What the views show, to spare them (and the engine) work when nothing changed.
    std::optional<Effect> m_shown;
    QSplitter *m_splitView = nullptr;
    PreviewFixture *m_preview = nullptr;
    EffectEditorTabs *m_tabs = nullptr;
    CodeEditor *m_errorPane = nullptr;
    EditorTitlePane *m_titlePane = nullptr;
    EffectRuntimePane *m_runtimePane = nullptr;
    EffectParametersPane *m_parametersPane = nullptr;
};
