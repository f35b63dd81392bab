#pragma once

#include "core/owner_callback.h"
#include "quor/api/transform.h"

#include <QMarginsF>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

class AppIcon;
class FilterEditorPane;
class MiniCurve;
class ToolPanelBuilder;

// One transform ("filter") of a layer as a small button: the icon of its target beside a
// miniature of its curve. A tap opens its floating panel, titled "Filter " and the filter's
// 1-based position, which holds a FilterEditorPane; the panel does not go through the page's
// ToolPanelController, so several filter panels can be open beside the page's one tool panel.
// Every transform the pane reports is passed on through onChanged.
class FilterPanel final : public QWidget
{
    Q_OBJECT

public:
    using OnChanged = OwnerCallback<void(const LayerTransform &)>;

    static constexpr QSizeF panelSize{500, 300};
    static constexpr QSize curveSize{90, 35};
    static constexpr QMarginsF curveInsets{8, 8, 8, 8};

    // `index` counts from 0 and only names the panel; `toolPanelArea` confines it.
    FilterPanel(const LayerTransform &transform,
                int index,
                QWidget *toolPanelArea,
                OnChanged onChanged,
                QWidget *parent = nullptr);
    ~FilterPanel() override;

    // "Filter 1" for the first transform, in every language.
    static QString title(int index);

    const LayerTransform &transform() const { return m_transform; }
    // The owner's transform, which the button shows and an open pane takes.
    void setTransform(const LayerTransform &transform);
    int index() const { return m_index; }
    void setIndex(int index);

    // The button whose tap opens the panel.
    QWidget *anchor() const { return m_anchor; }
    AppIcon *targetIcon() const { return m_targetIcon; }
    MiniCurve *miniCurve() const { return m_miniCurve; }
    ToolPanelBuilder *toolPanel() const { return m_toolPanel; }
    // The pane while the panel is shown.
    FilterEditorPane *pane() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildPane();

    LayerTransform m_transform;
    int m_index;
    OnChanged m_onChanged;
    QWidget *m_anchor;
    AppIcon *m_targetIcon;
    MiniCurve *m_miniCurve;
    ToolPanelBuilder *m_toolPanel;
    QPointer<FilterEditorPane> m_pane;
};
