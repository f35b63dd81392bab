#pragma once

#include "widgets/box_decoration.h"

#include <QPointer>
#include <QWidget>

// A layer over the whole content area of a window (below its menu bar) that hosts one floating
// widget: a dialog's panel, a menu, a tool panel, a tooltip. It is a child of that area, kept at
// its size by watching its resizes, and stays above the page and above widgets added or raised
// there after it; a layer opened from inside another one stays above that one. Its content's
// decoration (rounded box, shadow) is painted behind the content.
//
// A modal layer dims the page, takes every press outside its content (barrierPressed) and keeps
// the keyboard focus inside. A floating layer takes input only over its content (and nothing at
// all when the content is transparent for the mouse), so presses elsewhere, on its shadow too,
// reach the page.
//
// Provider lookups from the content continue at the opener, the widget that opened the layer.
//
// A layer is opened for a moment (a dialog, a menu), or for as long as a widget is there: a panel
// that the widget keeps over the page (keepPanel).
class WindowOverlay final : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { floating, modal };

    static constexpr QRgb barrierColor = 0x8A000000;

    // Takes `content` over as its child. The layer is shown at once.
    WindowOverlay(QWidget *opener, QWidget *content, Kind kind);
    ~WindowOverlay() override;

    // Keeps `panel` over the page in a floating layer for as long as `owner` is there: in the
    // `corner` of the area, `margin` from its edges, shown while the owner is shown and gone with
    // it. The layer opens when the owner is first shown, in the window it is shown in; until then
    // the panel is a hidden child of the owner.
    static void keepPanel(QWidget *owner,
                          QWidget *panel,
                          const BoxDecoration &decoration,
                          Qt::Alignment corner,
                          int margin);
    // The layer holding the widget, or null.
    static WindowOverlay *of(const QWidget *widget);
    // The widget a layer opened from `widget` covers: the central widget of a main window, else
    // the window itself.
    static QWidget *areaFor(const QWidget *widget);

    Kind kind() const { return m_kind; }
    // Later layers have larger numbers.
    quint64 sequence() const { return m_sequence; }
    bool isDismissed() const { return m_dismissed; }
    QWidget *content() const { return m_content; }
    QWidget *opener() const { return m_opener; }
    void setDecoration(const BoxDecoration &decoration);
    // Keeps the content in the `corner` of the area, `margins` from its edges, whenever the area
    // or the content changes size.
    void anchorContent(Qt::Alignment corner, const QMargins &margins);
    // Where the content and its decoration would lie in the `corner` of the area, `margins` from
    // its edges, at the sizes they have now.
    QRect decoratedRectAt(Qt::Alignment corner, const QMargins &margins) const;

    // Hides the layer and deletes it later, content and all; it may be called from inside an
    // event of the content.
    void dismiss();

signals:
    // The layer took the size of the area, which the owner may use to place its content.
    void areaResized(QSize size);
    // A press on a modal layer outside its content.
    void barrierPressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    class DecorationPane;

    // Shows and hides the layer with its opener, and dismisses it when the opener goes.
    void followOpener();
    void followArea();
    void placeContent();
    QPoint anchoredPosition(Qt::Alignment corner, const QMargins &margins) const;
    // Puts the decoration around the content where it now is, then takes input only there.
    void followContent();
    void updateMask();
    void keepFocusInside(QWidget *old, QWidget *now);
    void watchSiblings();

    QPointer<QWidget> m_opener;
    QPointer<QWidget> m_content;
    Kind m_kind;
    quint64 m_sequence;
    QPointer<DecorationPane> m_decorationPane;
    Qt::Alignment m_anchor;
    QMargins m_anchorMargins;
    bool m_dismissed = false;
};
