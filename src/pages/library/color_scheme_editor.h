#pragma once

#include "pages/editing/editor_session.h"
#include "quor/api/effect_color.h"
#include "widgets/tool_panel_controller.h"

#include <QList>
#include <QWidget>

#include <functional>

class AppLabel;
class EditorTitlePane;
class RgbColorEditor;

// Edits the role colours of one stored colour scheme: a black area on the left confines the
// colour panels, and the pane on the right holds the name with Undo and Save above one colour
// editor per role. The host hears only of completed saves.
class ColorSchemeEditor final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int editPaneWidth = 300;
    static constexpr int titleButtonGap = 8;

    // One row of the edit panel.
    struct RoleRow
    {
        ColorRole role;
        AppLabel *name;
        RgbColorEditor *editor;
    };

    ColorSchemeEditor(EffectColorScheme scheme,
                      std::function<void(const EffectColorScheme &)> onSaved,
                      QWidget *parent = nullptr);

    // The host's new value for the edited scheme: another scheme starts afresh, a new name of
    // the same one joins the unsaved colour edits.
    void setColorScheme(const EffectColorScheme &scheme);

    EditorSession<EffectColorScheme> *session() const { return m_session; }
    EditorTitlePane *titlePane() const { return m_titlePane; }
    // The area that confines the colour panels; a click on it closes the open one.
    QWidget *previewArea() const { return m_previewArea; }
    const QList<RoleRow> &rows() const { return m_rows; }
    ToolPanelController &toolPanelController() { return m_toolPanelController; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static constexpr int titleInset = 8;
    static constexpr int panelPadding = 10;
    static constexpr int rowSpacing = 6;

    QWidget *buildEditPanel();
    void updateColorRole(ColorRole role, const RgbColor &color);
    void showWorkingCopy();

    EffectColorScheme m_colorScheme;
    ToolPanelController m_toolPanelController;
    EditorSession<EffectColorScheme> *m_session;
    QWidget *m_previewArea;
    EditorTitlePane *m_titlePane = nullptr;
    QList<RoleRow> m_rows;
};
