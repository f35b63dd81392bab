/*
 * Builds the editor as one row: the preview area, which stretches, on the left and a fixed-width
 * edit pane on the right, over a black background. Edits that the EffectMixPane reports go into
 * the EditorSession as undo steps and refresh the preview. When the session restores a working
 * copy, showWorkingCopy pushes it into both the pane and the preview. The host's own value reaches
 * the session through setEffectMix, which hands over both the previous and the new mix. Mouse
 * presses on the preview area are filtered so that they close the tool panels.
 */
#include "pages/mixes/effect_mix_editor.h"

#include "core/logging/logger.h"
#include "pages/editing/editor_title_pane.h"
#include "pages/mixes/effect_mix_pane.h"
#include "widgets/preview_fixture.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

const Logger &effectMixEditorLog()
{
    return Logger::get(QStringLiteral("kelvora.effect_mix_editor"));
}

} // namespace

// m_effectMix copies `mix` before m_session's initialiser moves it away. This works only because
// members are initialised in declaration order, and m_effectMix is declared before m_session. The
// same onChanged serves both edits and undos, so the host hears both kinds of change.
EffectMixEditor::EffectMixEditor(EffectColorScheme colorScheme,
                                 EffectMix mix,
                                 std::function<void(const EffectMix &)> onChanged,
                                 QWidget *parent)
    : QWidget(parent)
    , m_colorScheme(std::move(colorScheme))
    , m_effectMix(mix)
    , m_session(new EditorSession<EffectMix>(
          this, std::move(mix), {.edited = onChanged, .undone = onChanged}, effectMixEditorLog()))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The preview area must be built first: buildEditPane passes m_previewArea to the pane as the
    // area that confines the floating panels, and reversing the order would pass null.
    row->addWidget(buildPreviewArea(), 1);
    row->addWidget(buildEditPane());

    // A working copy restored by the session, such as by an undo, replaces what the pane and the
    // preview show.
    connect(m_session,
            &EditorSessionBase::workingCopyRestored,
            this,
            &EffectMixEditor::showWorkingCopy);
}

void EffectMixEditor::setEffectMix(const EffectMix &mix)
{
    // The session is given the old and the new host value so it can tell a new id from a rename.
    const EffectMix previous = std::exchange(m_effectMix, mix);
    m_session->hostChanged(previous, mix);
}

QWidget *EffectMixEditor::buildPreviewArea()
{
    m_previewArea = new QWidget;
    // The editor watches its own preview area in eventFilter, which closes the parameter panels on
    // a press there.
    m_previewArea->installEventFilter(this);
    m_preview
        = new PreviewFixture({.colorScheme = m_colorScheme, .effectMix = m_session->workingCopy()});
    auto *column = new QVBoxLayout(m_previewArea);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch(1);
    column->addWidget(m_preview);
    column->addStretch(1);
    return m_previewArea;
}

QWidget *EffectMixEditor::buildEditPane()
{
    auto *editPane = new QWidget;
    editPane->setFixedWidth(editPaneWidth);
    m_titlePane = new EditorTitlePane(
        m_session, [this] { return m_session->workingCopy().name(); }, titleButtonGap);
    m_titlePane->setContentsMargins(titlePaneMargin);
    m_effectMixPane = new EffectMixPane(m_colorScheme,
                                        m_session->workingCopy(),
                                        {this,
                                         [this](const EffectMix &changed) {
                                             setEffectMixFromPane(changed);
                                         }},
                                        &m_toolPanelController,
                                        m_previewArea,
                                        false,
                                        effectMixPaneMargin);

    auto *column = new QVBoxLayout(editPane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_titlePane);
    column->addWidget(m_effectMixPane, 1);
    return editPane;
}

// Every change the pane reports is one undo step, even one that gives an equal mix.
void EffectMixEditor::setEffectMixFromPane(const EffectMix &mix)
{
    m_session->edit(mix);
    // The preview is rebuilt from the session's working copy after the edit, not from the pane's
    // argument.
    m_preview->setContent({.colorScheme = m_colorScheme, .effectMix = m_session->workingCopy()});
}

void EffectMixEditor::showWorkingCopy()
{
    // The pane ignores a mix equal to the one it holds, so a restore that changes nothing leaves
    // its tiles as they are.
    m_effectMixPane->setEffectMix(m_session->workingCopy());
    m_preview->setContent({.colorScheme = m_colorScheme, .effectMix = m_session->workingCopy()});
}

void EffectMixEditor::paintEvent(QPaintEvent *)
{
    // The whole editor is painted black, which shows around the centred preview.
    QPainter(this).fillRect(rect(), Qt::black);
}

bool EffectMixEditor::eventFilter(QObject *watched, QEvent *event)
{
    // A click beside the layers closes the parameter editors' panel; filter panels stay open.
    if (watched == m_previewArea && event->type() == QEvent::MouseButtonPress)
        m_toolPanelController.hide();
    // The event is never swallowed, so the press still reaches the preview area.
    return QWidget::eventFilter(watched, event);
}
