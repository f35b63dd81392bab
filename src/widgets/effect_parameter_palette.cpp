/*
 * Edits a palette parameter as a frame with an add button in its heading and one row per colour,
 * each row holding a colour editor and a remove button. Every edit goes through update: adding a
 * colour, removing one, changing one or renaming the palette. update stores the new value, brings
 * the rows in line with showColors and then reports the value. Rows are kept by position, and only
 * trailing rows are ever deleted, so the index a row captured when it was made stays its own.
 * Values set by the owner through setParameter are shown but not reported.
 */
#include "widgets/effect_parameter_palette.h"

#include "widgets/app_icon.h"
#include "widgets/app_icon_button.h"
#include "widgets/deferred_report.h"
#include "widgets/effect_color_editor.h"
#include "widgets/effect_parameter_frame.h"
#include "widgets/material_icons.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

// The frame shows its own remove button only when onRemove holds a target.
EffectParameterPalette::EffectParameterPalette(const EffectColorScheme &colorScheme,
                                               const EffectParameter_Palette &parameter,
                                               OnChanged onChanged,
                                               OnRemove onRemove,
                                               bool nameEditable,
                                               ToolPanelController *toolPanelController,
                                               QWidget *toolPanelArea,
                                               QWidget *parent)
    : QWidget(parent)
    , m_colorScheme(colorScheme)
    , m_parameter(parameter)
    , m_onChanged(std::move(onChanged))
    , m_toolPanelController(toolPanelController)
    , m_toolPanelArea(toolPanelArea)
    , m_frame(new EffectParameterFrame(parameter.name(), nameEditable, bool(onRemove)))
    , m_addButton(new AppIconButton(new AppIcon(MaterialIcons::add)))
    , m_rowsLayout(new QVBoxLayout)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    m_frame->addHeadingButton(m_addButton);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    m_frame->addRow(m_rowsLayout);
    connect(m_addButton, &AppIconButton::clicked, this, &EffectParameterPalette::addColor);
    // A renamed palette goes through update like any other change, so the new name is reported at
    // once.
    connect(m_frame, &EffectParameterFrame::nameEdited, this, [this](const QString &name) {
        update(m_parameter.copyWith({.name = name}));
    });
    // An empty onRemove is never connected, matching the frame that was built without a remove
    // button.
    if (onRemove)
        connect(m_frame, &EffectParameterFrame::removeRequested, this, std::move(onRemove));
    // Builds the first rows, which makeRow fills from m_parameter.
    showColors();
}

EffectParameterPalette::~EffectParameterPalette()
{
    // This runs before the members and rows are destroyed, so reports still held for this widget
    // are flushed while it is whole.
    DeferredReport::flushAll(this);
}

QList<EffectColorEditor *> EffectParameterPalette::colorEditors() const
{
    QList<EffectColorEditor *> editors;
    for (const Row &row : m_rows)
        editors.append(row.editor);
    return editors;
}

AppIconButton *EffectParameterPalette::colorRemoveButton(int index) const
{
    // Only the upper bound is checked here. With a single colour the button is hidden, so index 0
    // gives null.
    return index < m_rows.size() && !m_rows[index].removeButton->isHidden()
        ? m_rows[index].removeButton
        : nullptr;
}

void EffectParameterPalette::setParameter(const EffectParameter_Palette &parameter)
{
    // An owner echoing back the value this widget just reported returns here, so the rows are not
    // touched.
    if (parameter == m_parameter)
        return;
    m_parameter = parameter;
    m_frame->showName(parameter.name());
    showColors();
}

void EffectParameterPalette::setColorScheme(const EffectColorScheme &colorScheme)
{
    // The stored scheme is the one rows made later by makeRow will use.
    m_colorScheme = colorScheme;
    for (const Row &row : m_rows)
        row.editor->setColorScheme(colorScheme);
}

void EffectParameterPalette::addColor()
{
    // The add button is also disabled by showColors at 10 colours; this check covers a click that
    // arrives anyway.
    if (m_parameter.colors().size() >= maxColors)
        return;
    // Edits still waiting land on the colours they were made on before the rows change.
    DeferredReport::flushAll(this);
    QList<EffectColor> colors = m_parameter.colors();
    colors.append(EffectColor_ColorReference(ColorReference(ColorRole::primary, std::nullopt)));
    update(m_parameter.copyWith({.colors = colors}));
}

void EffectParameterPalette::removeColor(int index)
{
    // Pending edits are flushed before the bounds check, so they are applied to the list as it is
    // before the removal.
    DeferredReport::flushAll(this);
    QList<EffectColor> colors = m_parameter.colors();
    if (index >= colors.size())
        return;
    // The rows after index shift up one place. Removing index 1 of 3 colours keeps rows 0 and 1
    // and deletes row 2, and row 1 then shows the colour that was at index 2.
    colors.removeAt(index);
    update(m_parameter.copyWith({.colors = colors}));
}

void EffectParameterPalette::updateColor(int index, const EffectColor &color)
{
    QList<EffectColor> colors = m_parameter.colors();
    // A row going away after its colour was removed has nothing left to change.
    if (index >= colors.size())
        return;
    colors[index] = color;
    update(m_parameter.copyWith({.colors = colors}));
}

void EffectParameterPalette::update(const EffectParameter_Palette &parameter)
{
    // The value is stored before it is reported, so an owner that calls setParameter with it from
    // inside the callback finds it equal and returns early.
    m_parameter = parameter;
    showColors();
    m_onChanged(EffectParameter(m_parameter));
}

// The row's widget owns its editor and remove button through the layout, so deleting the widget in
// showColors removes all three.
EffectParameterPalette::Row EffectParameterPalette::makeRow(int index)
{
    auto *widget = new QWidget;
    widget->setMinimumHeight(rowMinimumHeight);
    auto *layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *editor = new EffectColorEditor(m_colorScheme,
                                         m_parameter.colors()[index],
                                         {this,
                                          [this, index](const EffectColor &color) {
                                              // The captured index holds because rows keep their
                                              // positions.
                                              updateColor(index, color);
                                          }},
                                         m_toolPanelController,
                                         m_toolPanelArea);
    layout->addWidget(editor, 1);
    auto *removeButton = new AppIconButton(new AppIcon(MaterialIcons::remove));
    connect(removeButton, &AppIconButton::clicked, this, [this, index] { removeColor(index); });
    layout->addWidget(removeButton);
    return {widget, editor, removeButton};
}

void EffectParameterPalette::showColors()
{
    const QList<EffectColor> &colors = m_parameter.colors();
    // Rows are kept by position, as the colours carry no identity of their own.
    while (m_rows.size() > colors.size()) {
        const Row row = m_rows.takeLast();
        m_rowsLayout->removeWidget(row.widget);
        delete row.widget;
    }
    while (m_rows.size() < colors.size()) {
        const Row row = makeRow(int(m_rows.size()));
        m_rowsLayout->addWidget(row.widget);
        m_rows.append(row);
    }
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        m_rows[i].editor->setColor(colors[i]);
        // The remove buttons show from two colours up: with [a, b] both are visible, and with [a]
        // the only one is hidden.
        m_rows[i].removeButton->setVisible(colors.size() > 1);
    }
    m_addButton->setEnabled(colors.size() < maxColors);
}
