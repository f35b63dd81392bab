#pragma once

#include <QPointer>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class AppLabel;
class WindowOverlay;

// An anchor in the page (for example a colour swatch) and the floating panel that belongs to
// it. The panel floats in the window's overlay with a title bar and a close button, opens at the
// anchor's top-left corner, can be dragged by its title bar, and always stays inside the bounds
// region, also when the window is resized. Its content is built when it is shown and goes away
// when it is hidden.
class ToolPanelBuilder final : public QWidget
{
    Q_OBJECT

public:
    using ContentBuilder = std::function<QWidget *()>;

    static constexpr int titleBarHeight = 35;
    static constexpr int titleSpacing = 5;
    static constexpr QRgb panelColor = 0xFF282828;
    static constexpr qreal cornerRadius = 5;

    // `bounds` is the page region that confines the panel; without one (or when it is not in
    // this window) the panel goes wherever it is put. `size` includes the title bar.
    ToolPanelBuilder(const QString &title,
                     ContentBuilder builder,
                     QWidget *anchor,
                     QWidget *bounds,
                     QSizeF size,
                     QWidget *parent = nullptr);
    ~ToolPanelBuilder() override;

    // The builder whose anchor holds the widget, or whose panel does; null when there is none.
    static ToolPanelBuilder *enclosing(const QWidget *widget);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    // A shown panel builds its content anew with the new builder.
    void setBuilder(ContentBuilder builder);
    QWidget *anchor() const { return m_anchor; }
    QSizeF panelSize() const { return m_size; }

    void showPanel();
    void hidePanel();
    bool isPanelShown() const { return m_panel != nullptr; }
    // The shown panel, on a floating layer over the window; null while hidden.
    QWidget *panel() const { return m_panel; }
    // The panel's top-left corner in the coordinates of the window's content area.
    QPointF position() const { return m_position; }
    // The bounds region in the same coordinates, as measured last.
    std::optional<QRectF> bounds() const { return m_bounds; }

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void measure();
    QPointF clampPosition(QPointF position) const;
    void dragBy(QPointF delta);
    void remeasure();
    void placePanel();
    void buildContent();

    QString m_title;
    ContentBuilder m_builder;
    QPointer<QWidget> m_anchor;
    QPointer<QWidget> m_boundsRegion;
    QSizeF m_size;

    std::optional<QRectF> m_bounds;
    QPointF m_position;
    QPointF m_anchorPosition;
    // Re-measuring waits until the resized window's layouts have placed the region.
    QTimer m_remeasure;

    QPointer<WindowOverlay> m_layer;
    QPointer<QWidget> m_panel;
    QPointer<AppLabel> m_titleLabel;
    QPointer<QWidget> m_contentArea;
    QPointer<QWidget> m_content;
};
