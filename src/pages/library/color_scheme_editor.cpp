/*
 * Implements the colour scheme editor: a black preview area on the left and, on the right, the
 * title pane above one RGB editor row per role. Every colour change goes through updateColorRole
 * into the session's edit. After each edit, and whenever the session restores the working copy
 * (undo or reload), the rows are set again from the working copy. setColorScheme hands the host's
 * old and new scheme to the session, which decides between a reload and a rename. A click on the
 * preview area hides the tool panel.
 */
#include "pages/library/color_scheme_editor.h"

#include "core/logging/logger.h"
#include "data/effect_color_extensions.h"
#include "pages/editing/editor_title_pane.h"
#include "widgets/app_label.h"
#include "widgets/floating_container.h"
#include "widgets/rgb_color_editor.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const Logger &colorSchemeEditorLog()
{
    return Logger::get(QStringLiteral("kelvora.color_scheme_editor"));
}

// The colour the row of `role` shows; the helper gives every role, black for a missing one.
RgbColor schemeRoleColor(const EffectColorScheme &scheme, ColorRole role)
{
    const QList<std::pair<ColorRole, RgbColor>> colors = EffectColorSchemeHelper::colors(scheme);
    return std::find_if(colors.cbegin(),
                        colors.cend(),
                        [role](const auto &entry) { return entry.first == role; })
        ->second;
}

} // namespace

ColorSchemeEditor::ColorSchemeEditor(EffectColorScheme scheme,
                                     std::function<void(const EffectColorScheme &)> onSaved,
                                     QWidget *parent)
    : QWidget(parent)
    , m_colorScheme(scheme)
    , m_session(new EditorSession<EffectColorScheme>(
          this, std::move(scheme), {.saved = std::move(onSaved)}, colorSchemeEditorLog()))
    , m_previewArea(new QWidget(this))
{
    // The filter is needed to see presses on the preview area, which has no handler of its own.
    m_previewArea->installEventFilter(this);

    auto *editPane = new QWidget(this);
    editPane->setFixedWidth(editPaneWidth);
    m_titlePane = new EditorTitlePane(
        m_session, [this] { return m_session->workingCopy().name(); }, titleButtonGap, editPane);
    m_titlePane->setContentsMargins(titleInset, titleInset, titleInset, 0);
    auto *column = new QVBoxLayout(editPane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_titlePane);
    column->addWidget(buildEditPanel());
    column->addStretch(1);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_previewArea, 1);
    row->addWidget(editPane);

    connect(m_session,
            &EditorSessionBase::workingCopyRestored,
            this,
            &ColorSchemeEditor::showWorkingCopy);
}

void ColorSchemeEditor::setColorScheme(const EffectColorScheme &scheme)
{
    // The previous host scheme is kept so the session compares the host's old and new values, not
    // the host's value against the working copy.
    const EffectColorScheme previous = std::exchange(m_colorScheme, scheme);
    m_session->hostChanged(previous, scheme);
}

QWidget *ColorSchemeEditor::buildEditPanel()
{
    auto *rows = new QWidget;
    auto *column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(rowSpacing);
    // Rows are built once, from the working copy at construction, and the custom role gets none,
    // so showWorkingCopy updates only these rows.
    for (const auto &[role, color] : EffectColorSchemeHelper::colors(m_session->workingCopy())) {
        if (role == ColorRole::custom)
            continue;
        auto *name = new AppLabel(ColorRoleLocalization::displayName(role, this));
        auto *editor = new RgbColorEditor(color,
                                          {this,
                                           [this, role = role](const RgbColor &edited) {
                                               updateColorRole(role, edited);
                                           }},
                                          &m_toolPanelController,
                                          m_previewArea);
        auto *line = new QHBoxLayout;
        line->setSpacing(0);
        line->addWidget(name, 1);
        line->addWidget(editor);
        column->addLayout(line);
        // Each row's role is kept with its editor so showWorkingCopy can find the colour for each
        // editor.
        m_rows.append({role, name, editor});
    }
    auto *panel = new FloatingContainer(rows);
    panel->setPadding(QMargins(panelPadding, panelPadding, panelPadding, panelPadding));
    return panel;
}

void ColorSchemeEditor::updateColorRole(ColorRole role, const RgbColor &color)
{
    // A hex field reports its colour whenever it loses the focus: passing through a field
    // changes nothing and must leave no unsaved changes behind.
    if (schemeRoleColor(m_session->workingCopy(), role) == color)
        return;
    // The map is copied out of the working copy, and insert replaces that role's colour, so the
    // old copy stays intact in the undo history.
    quor::OrderedMap<ColorRole, RgbColor> roles = m_session->workingCopy().roles();
    roles.insert(role, color);
    // edit records the previous copy for undo, marks the editor dirty and arms the guard.
    m_session->edit(m_session->workingCopy().copyWith({.roles = roles}));
    // The role editors learn the working copy's colour as the one given to them, so that an
    // undo back to the earlier colour replaces what they show.
    showWorkingCopy();
}

void ColorSchemeEditor::showWorkingCopy()
{
    for (const RoleRow &row : std::as_const(m_rows))
        row.editor->setColor(schemeRoleColor(m_session->workingCopy(), row.role));
}

void ColorSchemeEditor::paintEvent(QPaintEvent *)
{
    // The black fill shows through wherever the child widgets leave space.
    QPainter(this).fillRect(rect(), Qt::black);
}

bool ColorSchemeEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Any press on the preview area hides the tool panel, whatever the press lands on.
    if (watched == m_previewArea && event->type() == QEvent::MouseButtonPress)
        m_toolPanelController.hide();
    // The base filter does not consume the event, so the press still reaches the preview area.
    return QWidget::eventFilter(watched, event);
}
