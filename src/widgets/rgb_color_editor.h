#pragma once

#include "core/owner_callback.h"
#include "quor/api/effect_color.h"

#include <QPointer>
#include <QWidget>

#include <chrono>

class ColorBox;
class ColorPanel;
class DeferredReport;
class HexColorField;
class ToolPanelBuilder;
class ToolPanelController;

// Edits an engine colour: a hex field beside a swatch whose tap opens the colour panel in a
// floating tool panel, through the page's controller so that one panel is open at a time. Every
// change shows at once; the owner hears of it once the user has paused for 200 ms, or at once
// when the editor goes first.
class RgbColorEditor final : public QWidget
{
    Q_OBJECT

public:
    using OnChanged = OwnerCallback<void(const RgbColor &)>;

    static constexpr std::chrono::milliseconds reportDelay{200};
    static constexpr int hexFieldWidth = 75;
    static constexpr int swatchSize = 20;
    static constexpr QSize panelSize{200, 250};

    // `toolPanelArea` confines the floating panel.
    RgbColorEditor(const RgbColor &color,
                   OnChanged onChanged,
                   ToolPanelController *toolPanelController,
                   QWidget *toolPanelArea,
                   QWidget *parent = nullptr);
    ~RgbColorEditor() override;

    const RgbColor &color() const { return m_color; }
    // The owner's colour: one whose channels differ from those given last replaces the colour
    // shown; a report still waiting then reports the owner's colour.
    void setColor(const RgbColor &color);

    HexColorField *hexField() const { return m_hexField; }
    // The swatch whose tap opens the panel.
    ColorBox *swatch() const { return m_swatch; }
    ToolPanelBuilder *toolPanel() const { return m_toolPanel; }
    // The colour panel while the tool panel is open.
    ColorPanel *colorPanel() const;
    bool hasPendingReport() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onColorChanged(const QColor &color);
    void showColor();

    RgbColor m_widgetColor;
    RgbColor m_color;
    OnChanged m_onChanged;
    ToolPanelController *m_toolPanelController;
    HexColorField *m_hexField;
    ColorBox *m_swatch;
    ToolPanelBuilder *m_toolPanel;
    QPointer<ColorPanel> m_colorPanel;
    DeferredReport *m_report;
};
