/*
 * Wraps a guarded pointer to a ToolPanelBuilder so that widgets can show or hide its panel. of()
 * finds the nearest enclosing builder. Equality compares the builders' current addresses, so two
 * handles whose builders are both gone compare equal.
 */
#include "widgets/tool_panel.h"

#include "core/provider_lookup.h"
#include "widgets/tool_panel_builder.h"

ToolPanel::ToolPanel(ToolPanelBuilder *builder)
    : m_builder(builder)
{}

ToolPanel ToolPanel::of(const QWidget *widget)
{
    if (ToolPanelBuilder *builder = ToolPanelBuilder::enclosing(widget))
        return ToolPanel(builder);
    throw missingProvider("ToolPanel.of", "ToolPanelBuilder");
}

ToolPanelBuilder *ToolPanel::builder() const
{
    return m_builder;
}

bool operator==(const ToolPanel &a, const ToolPanel &b)
{
    return a.m_builder.data() == b.m_builder.data();
}

void ToolPanel::show() const
{
    if (m_builder)
        m_builder->showPanel();
}

void ToolPanel::hide() const
{
    if (m_builder)
        m_builder->hidePanel();
}
