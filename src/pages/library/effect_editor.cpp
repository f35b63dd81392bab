/*
 * Puts together the effect editor: on the left, a vertical splitter holds the live preview, the
 * tabbed source and the error pane, and on the right a fixed-width column holds the title, runtime
 * and parameter panes. Each change from a pane becomes a copyWith of the session's working copy
 * and is passed to EditorSession::edit. The session's stateChanged then runs showWorkingCopy,
 * which pushes that copy into every view, and workingCopyRestored puts the source text back.
 * EffectErrors reads the working copy's id to keep only this effect's errors, and new values from
 * the host come in through setEffect.
 */
#include "pages/library/effect_editor.h"

#include "core/failure_text.h"
#include "core/logging/logger.h"
#include "pages/editing/editor_title_pane.h"
#include "pages/library/effect_editor_tabs.h"
#include "pages/library/effect_errors.h"
#include "pages/library/effect_parameters_pane.h"
#include "pages/library/effect_runtime_pane.h"
#include "widgets/code_editor/code_editing_controller.h"
#include "widgets/code_editor/code_editor.h"
#include "widgets/preview_fixture.h"

#include <QHBoxLayout>
#include <QPalette>
#include <QSplitter>
#include <QVBoxLayout>

#include <exception>

namespace {

const Logger &effectEditorLog()
{
    return Logger::get(QStringLiteral("kelvora.library"));
}

constexpr QMargins effectEditorTitleMargins{8, 8, 8, 0};

} // namespace

EffectEditor::EffectEditor(EffectColorScheme colorScheme,
                           Effect effect,
                           std::function<void(const Effect &)> onChanged,
                           QWidget *parent)
    : QWidget(parent)
    , m_colorScheme(std::move(colorScheme))
    , m_hostEffect(effect)
    , m_session(new EditorSession<Effect>(
          this, std::move(effect), {.edited = std::move(onChanged)}, effectEditorLog()))
    , m_source(new CodeEditingController(m_session->workingCopy().source(), this))
    , m_dataDocumentation(new CodeEditingController(QString(), this))
    , m_errors(new EffectErrors(
          [this] { return m_session->workingCopy().id(); }, effectEditorLog(), this))
{
    m_splitView = new QSplitter(Qt::Vertical);
    m_splitView->setChildrenCollapsible(false);
    m_splitView->addWidget(buildPreviewArea());
    m_tabs = new EffectEditorTabs(
        m_source,
        m_errors->lines(),
        m_dataDocumentation,
        this,
        [this] { updateEffectSource(); },
        [this] { saveFromShortcut(); });
    m_tabs->setMinimumHeight(editorMinimumHeight);
    m_splitView->addWidget(m_tabs);
    m_errorPane = new CodeEditor(m_errors->pane(),
                                 CodeTheme::dark(),
                                 {.readOnly = true, .showIndicators = false, .wordWrap = false});
    m_errorPane->setMinimumHeight(errorsMinimumHeight);
    m_splitView->addWidget(m_errorPane);
    // The editor takes what the preview and the errors leave.
    m_splitView->setStretchFactor(0, 0);
    m_splitView->setStretchFactor(1, 1);
    m_splitView->setStretchFactor(2, 0);
    // Starting heights are 80 for the preview, 100 for the editor and 100 for the errors; the
    // stretch factors then give any extra height to the editor alone.
    m_splitView->setSizes({previewHeight, editorMinimumHeight, errorsHeight});

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_splitView, 1);
    row->addWidget(buildRightColumn());

    // The views are redrawn on stateChanged, but the source text is only written back on
    // workingCopyRestored, since text that came from typing already matches the editor.
    connect(m_session, &EditorSessionBase::stateChanged, this, &EffectEditor::showWorkingCopy);
    connect(m_session, &EditorSessionBase::workingCopyRestored, this, &EffectEditor::restoreSource);
    // m_shown is still empty here, so this first call fills every view; errors start arriving only
    // after the panes that show them exist.
    showWorkingCopy();
    m_errors->listen();
}

QWidget *EffectEditor::buildPreviewArea()
{
    auto *area = new QWidget;
    area->setAutoFillBackground(true);
    QPalette black = area->palette();
    black.setColor(QPalette::Window, Qt::black);
    area->setPalette(black);
    area->setMinimumHeight(0);
    // Compile errors the preview reports go through the same show as the engine's stream, so they
    // are filtered by id like any other error.
    m_preview = new PreviewFixture(
        {.effect = m_session->workingCopy()},
        [this](const EffectError_CompileError &error) { m_errors->show(error); });
    auto *column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch(1);
    column->addWidget(m_preview);
    column->addStretch(1);
    return area;
}

QWidget *EffectEditor::buildRightColumn()
{
    auto *column = new QWidget;
    column->setFixedWidth(columnWidth);
    m_titlePane = new EditorTitlePane(
        m_session, [this] { return m_session->workingCopy().name(); }, titleButtonGap);
    m_runtimePane
        = new EffectRuntimePane(m_session->workingCopy().runtime(),
                                [this](EffectRuntime runtime) { updateEffectRuntime(runtime); });
    // The parameters pane gets the splitter as the area its floating panels must stay in.
    m_parametersPane = new EffectParametersPane(
        m_colorScheme,
        m_session->workingCopy().parameters(),
        m_splitView,
        [this](const QList<EffectParameter> &parameters) { updateParameters(parameters); });

    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *title = new QWidget;
    auto *titleRow = new QVBoxLayout(title);
    titleRow->setContentsMargins(effectEditorTitleMargins);
    titleRow->addWidget(m_titlePane);
    layout->addWidget(title);
    layout->addWidget(m_runtimePane);
    layout->addWidget(m_parametersPane, 1);
    return column;
}

void EffectEditor::setEffect(const Effect &effect)
{
    // The id is compared before the exchange, while m_hostEffect still holds the old value.
    // hostChanged gets both values, and the marks are cleared only when the id differs, because a
    // rename leaves the source as it was.
    const bool anotherEffect = effect.id() != m_hostEffect.id();
    const Effect previous = std::exchange(m_hostEffect, effect);
    m_session->hostChanged(previous, effect);
    if (anotherEffect)
        m_errors->clear();
}

void EffectEditor::updateEffectSource()
{
    const QString text = m_source->toPlainText();
    // The callback fires on pauses in typing and on cursor moves, so an unchanged text returns
    // here; otherwise a mere cursor move would clear the marks and record an edit.
    if (text == m_session->workingCopy().source())
        return;
    // The marks point into the text as it was; the engine reports afresh on the new one.
    m_errors->clear();
    m_session->edit(m_session->workingCopy().copyWith({.source = text}));
}

void EffectEditor::updateEffectRuntime(EffectRuntime runtime)
{
    m_session->edit(m_session->workingCopy().copyWith({.runtime = runtime}));
}

void EffectEditor::updateParameters(const QList<EffectParameter> &parameters)
{
    m_session->edit(m_session->workingCopy().copyWith({.parameters = parameters}));
}

void EffectEditor::saveFromShortcut()
{
    // The shortcut does nothing on a clean session, so pressing it with no changes stores nothing.
    if (m_session->isDirty())
        m_session->save();
}

void EffectEditor::showWorkingCopy()
{
    const Effect &effect = m_session->workingCopy();
    // An equal copy, as when stateChanged fires without a new working copy, skips the panes, the
    // preview and the engine's data documentation call.
    if (m_shown == effect)
        return;
    m_runtimePane->setRuntime(effect.runtime());
    m_parametersPane->setParameters(effect.parameters());
    m_preview->setContent({.effect = effect});
    showDataDocumentation(effect);
    m_shown = effect;
}

void EffectEditor::restoreSource()
{
    const QString &source = m_session->workingCopy().source();
    // An equal text is left alone, which keeps the cursor and the current error marks when the
    // restored copy already matches the editor.
    if (m_source->toPlainText() == source)
        return;
    m_errors->clear();
    m_source->setPlainText(source);
}

void EffectEditor::showDataDocumentation(const Effect &effect)
{
    QString text;
    // The engine describes the data using this editor's colour scheme. Any std::exception is
    // logged and its failureText replaces the pane's text, so the pane never keeps a stale
    // description.
    try {
        text = effect.getDataDocumentation(m_colorScheme);
    } catch (const std::exception &e) {
        // The edit stands; the pane says why it cannot describe the data.
        effectEditorLog().warning(
            QStringLiteral("Reading the data documentation of the effect %1 failed")
                .arg(effect.id()),
            LogError::fromException(e));
        text = failureText(e);
    }
    m_dataDocumentation->setPlainText(text);
}
