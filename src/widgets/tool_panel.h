#pragma once

#include <QPointer>

class QWidget;
class ToolPanelBuilder;

// The handle through which any widget below a ToolPanelBuilder's anchor (or inside its panel)
// shows or hides that builder's panel. A handle outlives its builder safely: once the builder is
// gone, showing and hiding do nothing.
class ToolPanel final
{
public:
    // The handle of the nearest enclosing ToolPanelBuilder; throws std::logic_error when there
    // is none.
    static ToolPanel of(const QWidget *widget);

    // Shows the panel at its anchor, kept inside its region; an open panel moves back there.
    void show() const;
    // Hides the panel if it is shown.
    void hide() const;

    ToolPanelBuilder *builder() const;

    friend bool operator==(const ToolPanel &a, const ToolPanel &b);

private:
    explicit ToolPanel(ToolPanelBuilder *builder);

    QPointer<ToolPanelBuilder> m_builder;
};
