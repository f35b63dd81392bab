#pragma once

#include "core/owner_callback.h"
#include "quor/api/effect_parameter.h"

#include <QList>
#include <QWidget>

#include <functional>

class AppIconButton;
class EffectColorEditor;
class EffectParameterFrame;
class QVBoxLayout;
class ToolPanelController;

// Edits a palette parameter: one effect colour editor per colour, a button that adds a
// reference to the primary role while there are fewer than 10 colours, and a remove button on
// each colour while there is more than one. With `nameEditable` the name is a field; with
// `onRemove` the palette has a remove button of its own. Every change is reported at once,
// colour edits as the colour editors report them.
class EffectParameterPalette final : public QWidget
{
    Q_OBJECT

public:
    using OnChanged = OwnerCallback<void(const EffectParameter &)>;
    using OnRemove = std::function<void()>;

    static constexpr int maxColors = 10;
    static constexpr int rowMinimumHeight = 30;

    EffectParameterPalette(const EffectColorScheme &colorScheme,
                           const EffectParameter_Palette &parameter,
                           OnChanged onChanged,
                           OnRemove onRemove,
                           bool nameEditable,
                           ToolPanelController *toolPanelController,
                           QWidget *toolPanelArea,
                           QWidget *parent = nullptr);
    ~EffectParameterPalette() override;

    const EffectParameter_Palette &parameter() const { return m_parameter; }
    // A parameter other than the one edited here replaces it; the name field follows a name
    // other than the one it shows.
    void setParameter(const EffectParameter_Palette &parameter);
    void setColorScheme(const EffectColorScheme &colorScheme);

    EffectParameterFrame *frame() const { return m_frame; }
    AppIconButton *addButton() const { return m_addButton; }
    QList<EffectColorEditor *> colorEditors() const;
    // Null for a colour without one.
    AppIconButton *colorRemoveButton(int index) const;

private:
    struct Row
    {
        QWidget *widget;
        EffectColorEditor *editor;
        AppIconButton *removeButton;
    };

    void addColor();
    void removeColor(int index);
    void updateColor(int index, const EffectColor &color);
    void update(const EffectParameter_Palette &parameter);
    void showColors();
    Row makeRow(int index);

    EffectColorScheme m_colorScheme;
    EffectParameter_Palette m_parameter;
    OnChanged m_onChanged;
    ToolPanelController *m_toolPanelController;
    QWidget *m_toolPanelArea;
    EffectParameterFrame *m_frame;
    AppIconButton *m_addButton;
    QVBoxLayout *m_rowsLayout;
    QList<Row> m_rows;
};
