#pragma once

#include "pages/editing/editor_session.h"
#include "quor/api/effect_color.h"
#include "quor/api/effect_mix.h"
#include "widgets/tool_panel_controller.h"

#include <QWidget>

#include <functional>

class EditorTitlePane;
class EffectMixPane;
class PreviewFixture;

// Edits one effect mix of the library: a live preview of the working copy on the left, and on
// the right a narrow pane with the mix's name, Undo and Save above the mix's layers. Every edit
// and every undo is reported to the host; a save is not.
class EffectMixEditor final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int editPaneWidth = 300;
    static constexpr int titleButtonGap = 4;
    static constexpr QMargins titlePaneMargin{8, 6, 8, 6};
    static constexpr QMargins effectMixPaneMargin{8, 0, 8, 6};

    // `colorScheme` is the scheme the preview and the layer editors show the mix in.
    EffectMixEditor(EffectColorScheme colorScheme,
                    EffectMix mix,
                    std::function<void(const EffectMix &)> onChanged,
                    QWidget *parent = nullptr);

    // The host's value of the mix, after each change it made or stored: another id starts
    // afresh, a new name joins the unsaved changes, the same id and name change nothing.
    void setEffectMix(const EffectMix &mix);

    EditorSession<EffectMix> *session() const { return m_session; }
    EditorTitlePane *titlePane() const { return m_titlePane; }
    EffectMixPane *effectMixPane() const { return m_effectMixPane; }
    // The area that confines the floating panels.
    QWidget *previewArea() const { return m_previewArea; }
    PreviewFixture *preview() const { return m_preview; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildPreviewArea();
    QWidget *buildEditPane();
    void setEffectMixFromPane(const EffectMix &mix);
    void showWorkingCopy();

    EffectColorScheme m_colorScheme;
    EffectMix m_effectMix;
    ToolPanelController m_toolPanelController;
    EditorSession<EffectMix> *m_session;
    QWidget *m_previewArea = nullptr;
    PreviewFixture *m_preview = nullptr;
    EditorTitlePane *m_titlePane = nullptr;
    EffectMixPane *m_effectMixPane = nullptr;
};
