#include "widgets/tool_panel_controller.h"

void ToolPanelController::show(const QWidget *anchor)
{
    const ToolPanel panel = ToolPanel::of(anchor);
    // Showing the current panel again only moves it back to its anchor, so that its content
    // keeps its state as it would if it were hidden and shown in one go.
    if (m_current && !(*m_current == panel))
        m_current->hide();
    m_current = panel;
    panel.show();
}

void ToolPanelController::hide()
{
    if (m_current)
        m_current->hide();
    m_current.reset();
}
