#pragma once

#include "widgets/tool_panel.h"

#include <optional>

class QWidget;

// Keeps at most one of an editor's tool panels open: showing one hides the one shown before.
class ToolPanelController final
{
public:
    ToolPanelController() = default;
    ToolPanelController(const ToolPanelController &) = delete;
    ToolPanelController &operator=(const ToolPanelController &) = delete;

    // Hides the panel shown last, then shows the panel of the ToolPanelBuilder enclosing
    // `anchor` and remembers it. Throws std::logic_error when no builder encloses `anchor`.
    void show(const QWidget *anchor);
    // Hides the panel shown last, if any, and forgets it.
    void hide();

    std::optional<ToolPanel> current() const { return m_current; }

private:
    std::optional<ToolPanel> m_current;
};
