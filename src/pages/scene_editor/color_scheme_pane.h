#pragma once

#include "core/owner_callback.h"
#include "quor/api/effect_color.h"

#include <QList>
#include <QMargins>
#include <QPointer>
#include <QWidget>

class AppIconButton;
class AppPulldownButton;
class ColorBox;
class ColorPanel;
class QVBoxLayout;
class RgbColorEditor;
class ToolPanelController;

// Shows and edits the colour scheme of the scene being edited: a swatch per role that opens a
// colour panel, expandable rows with a colour editor per role, and actions to load a library
// scheme in its place or store a copy of it in the library. The custom role is never shown
// and keeps its colour. Every change reaches the owner as a whole new scheme; the pane shows
// whatever scheme it is given last.
class ColorSchemePane final : public QWidget
{
    Q_OBJECT

public:
    using OnChanged = OwnerCallback<void(const EffectColorScheme &)>;

    static constexpr int swatchSize = 15;
    static constexpr QSize colorPanelSize{200, 250};
    static constexpr int editRowsGap = 8;
    static constexpr QMargins padding{10, 4, 10, 4};

    // One role as the header's swatch and the edit row show it.
    struct RoleView
    {
        ColorRole role;
        AppIconButton *swatch;
        ColorBox *swatchColor;
        QPointer<ColorPanel> colorPanel;
        RgbColorEditor *editor;
    };

    // `toolPanelArea` confines the colour panels, which `toolPanelController` keeps to one.
    ColorSchemePane(EffectColorScheme colorScheme,
                    OnChanged onChanged,
                    QWidget *toolPanelArea,
                    ToolPanelController *toolPanelController,
                    const QMargins &margin,
                    QWidget *parent = nullptr);

    const EffectColorScheme &colorScheme() const { return m_colorScheme; }
    void setColorScheme(const EffectColorScheme &colorScheme);

    bool isCollapsed() const { return m_collapsed; }
    const QList<RoleView> &roles() const { return m_roles; }
    AppIconButton *toggleButton() const { return m_toggleButton; }
    AppPulldownButton *actionsButton() const { return m_actionsButton; }
    QWidget *editPanel() const { return m_editPanel; }

private:
    QWidget *buildHeader();
    QWidget *buildSwatch(ColorRole role, const RgbColor &color);
    QWidget *buildEditPanel();
    void toggleEditPanel();
    void updateColorRole(ColorRole role, const RgbColor &color);
    void loadFromLibrary();
    void saveToLibrary();
    RoleView *roleView(ColorRole role);

    EffectColorScheme m_colorScheme;
    OnChanged m_onChanged;
    QWidget *m_toolPanelArea;
    ToolPanelController *m_toolPanelController;
    bool m_collapsed = true;
    QList<RoleView> m_roles;
    AppIconButton *m_toggleButton = nullptr;
    AppPulldownButton *m_actionsButton = nullptr;
    QWidget *m_editPanel = nullptr;
};
