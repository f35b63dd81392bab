/*
 * Builds the title row of an editor and keeps it in step with the editor's session. The
 * constructor lays out the name, Undo and Save and wires both buttons straight to the session.
 * follow re-reads the name and both enabled states on every stateChanged, and its first call in
 * the constructor makes the row correct before any change.
 */
#include "pages/editing/editor_title_pane.h"

#include "l10n/app_localizations.h"
#include "pages/editing/editor_session_base.h"
#include "theme/app_material.h"
#include "widgets/app_button.h"
#include "widgets/elided_label.h"

#include <QHBoxLayout>

namespace {

// Pixels between the name and the Undo button.
constexpr int nameGap = 8;

} // namespace

EditorTitlePane::EditorTitlePane(EditorSessionBase *session,
                                 std::function<QString()> nameOf,
                                 int buttonGap,
                                 QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_nameOf(std::move(nameOf))
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_name = new ElidedLabel(QString(), this);
    m_name->setFont(AppMaterial::themeData().textTheme.headlineSmall);
    m_undoButton = new AppButton(texts.undo(), AppButtonStyle::primary, this);
    m_saveButton = new AppButton(texts.save(), AppButtonStyle::primary, this);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Stretch factor 1 gives the name all spare width, while the buttons keep their own size.
    row->addWidget(m_name, 1);
    // A long name is cut before it reaches the buttons.
    row->addSpacing(nameGap);
    row->addWidget(m_undoButton);
    row->addSpacing(buttonGap);
    row->addWidget(m_saveButton);

    // With the session as context, these connections end when the session is destroyed.
    connect(m_undoButton, &AppButton::clicked, session, &EditorSessionBase::undo);
    connect(m_saveButton, &AppButton::clicked, session, &EditorSessionBase::save);
    connect(session, &EditorSessionBase::stateChanged, this, &EditorTitlePane::follow);
    follow();
}

void EditorTitlePane::follow()
{
    // The name is read through the callback because the pane knows only the base session, not the
    // item's type.
    m_name->setText(m_nameOf());
    m_undoButton->setEnabled(m_session->canUndo());
    m_saveButton->setEnabled(m_session->isDirty());
}
