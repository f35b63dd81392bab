#pragma once

#include "core/owner_callback.h"
#include "quor/api/effect_color.h"

#include <QPointer>
#include <QWidget>

#include <chrono>

class AppDropDown;
class AppIconButton;
class ColorBox;
class ColorPanel;
class ColorReferencePanel;
class DeferredReport;
class ToolPanelBuilder;
class ToolPanelController;

// Edits an effect's colour: a drop-down chooses a scheme role or custom (a fixed colour), and an
// edit button opens a floating panel - the colour panel for a fixed colour or the custom role,
// the reference panel's variations of the role colour otherwise. Role and colour changes reach
// the owner after a 200 ms pause (at once when the editor goes first); a variation chosen in
// the reference panel reaches it at once. The engine resolves every referenced colour.
class EffectColorEditor final : public QWidget
{
    Q_OBJECT

public:
    using OnChanged = OwnerCallback<void(const EffectColor &)>;

    static constexpr std::chrono::milliseconds reportDelay{200};
    // The fixed colour that choosing custom starts from.
    static RgbColor customGrey() { return RgbColor(158, 158, 158); }
    static constexpr QSize colorPanelSize{200, 250};
    static constexpr QSize referencePanelSize{170, 290};

    // Without a controller the edit button opens its panel beside any other.
    EffectColorEditor(const EffectColorScheme &colorScheme,
                      const EffectColor &color,
                      OnChanged onChanged,
                      ToolPanelController *toolPanelController,
                      QWidget *toolPanelArea,
                      QWidget *parent = nullptr);
    ~EffectColorEditor() override;

    const EffectColor &color() const { return m_color; }
    // A colour other than the one given last replaces the colour shown; a report still waiting
    // then reports the owner's colour.
    void setColor(const EffectColor &color);
    void setColorScheme(const EffectColorScheme &colorScheme);

    AppDropDown *roleChooser() const { return m_roleChooser; }
    AppIconButton *editButton() const { return m_editButton; }
    ToolPanelBuilder *toolPanel() const { return m_toolPanel; }
    // The panels' contents while shown.
    ColorPanel *colorPanel() const;
    ColorReferencePanel *referencePanel() const;
    // The preview beside the drop-down's label.
    ColorBox *preview() const;
    bool hasPendingReport() const;
    // Whether the colour is edited with the colour panel rather than the reference panel.
    bool editsRgb() const;

private:
    void onRoleChanged(ColorRole role);
    void onColorChanged(const QColor &color);
    void onReferenceChosen(const ColorReference &reference);
    void refresh();
    void rebuildRoleItems();
    void rebuildToolPanel();
    void showPanel();
    QColor displayColor() const;

    EffectColorScheme m_colorScheme;
    EffectColor m_widgetColor;
    EffectColor m_color;
    OnChanged m_onChanged;
    ToolPanelController *m_toolPanelController;
    QPointer<QWidget> m_toolPanelArea;
    AppDropDown *m_roleChooser;
    QPointer<ColorBox> m_preview;
    ToolPanelBuilder *m_toolPanel = nullptr;
    AppIconButton *m_editButton = nullptr;
    bool m_panelEditsRgb = false;
    QPointer<ColorPanel> m_colorPanel;
    QPointer<ColorReferencePanel> m_referencePanel;
    DeferredReport *m_report;
};
