#include "widgets/window_overlay.h"

#include "core/provider_lookup.h"

#include <QApplication>
#include <QChildEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// The layer that holds the widget that opened `layer`, when both cover the same area.
WindowOverlay *openingLayer(const WindowOverlay *layer, const QList<WindowOverlay *> &layers)
{
    WindowOverlay *outer = WindowOverlay::of(layer->opener());
    return layers.contains(outer) ? outer : nullptr;
}

// Raises the layers of an area above everything else in it. Each layer goes above the layer it
// was opened from; among layers opened from the same place, modal ones go above floating ones
// and later ones above earlier ones.
void restack(QWidget *area)
{
    static bool restacking = false;
    if (restacking)
        return;
    restacking = true;
    QList<WindowOverlay *> layers;
    for (QObject *child : area->children()) {
        if (auto *layer = qobject_cast<WindowOverlay *>(child); layer && !layer->isDismissed())
            layers.append(layer);
    }
    const std::function<void(WindowOverlay *)> raiseOpenedFrom = [&](WindowOverlay *outer) {
        QList<WindowOverlay *> opened;
        for (WindowOverlay *layer : layers) {
            if (openingLayer(layer, layers) == outer)
                opened.append(layer);
        }
        std::sort(opened.begin(), opened.end(), [](WindowOverlay *a, WindowOverlay *b) {
            const auto rank = [](WindowOverlay *layer) {
                return std::pair(layer->kind() == WindowOverlay::Kind::modal, layer->sequence());
            };
            return rank(a) < rank(b);
        });
        for (WindowOverlay *layer : opened) {
            layer->raise();
            raiseOpenedFrom(layer);
        }
    };
    raiseOpenedFrom(nullptr);
    restacking = false;
}

quint64 nextSequence()
{
    static quint64 last = 0;
    return ++last;
}

// Opens a kept panel's layer at its owner's first show, when the owner is in the window the
// layer belongs to.
class PanelOpener final : public QObject
{
public:
    PanelOpener(QWidget *owner, std::function<void()> open)
        : QObject(owner)
        , m_open(std::move(open))
    {
        owner->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && m_open) {
            watched->removeEventFilter(this);
            std::exchange(m_open, nullptr)();
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_open;
};

} // namespace

// The decoration as a widget of its own beneath the content, as large as what it paints. Where it
// moves, shrinks or goes, the toolkit repaints everything beneath the part it leaves. Where the
// layer's mask merely shrinks, only the area widget is repainted, not the opaque surfaces of the
// page on it, which would go on showing the old box and shadow.
// It lies inside a modal layer, above the barrier that layer paints. A floating layer takes input
// on its content only, so its decoration lies on the area just beneath it, outside its mask.
class WindowOverlay::DecorationPane final : public QWidget
{
public:
    DecorationPane(const BoxDecoration &decoration, QWidget *parent)
        : QWidget(parent)
        , m_decoration(decoration)
    {
        // Presses on the shadow reach what lies beneath it: the barrier of a modal layer, the
        // page under a floating one.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    QMargins outset() const { return m_decoration.outset(); }

    void setDecoration(const BoxDecoration &decoration)
    {
        m_decoration = decoration;
        update();
    }

    // Surrounds the box, in the layer's coordinates.
    void surround(const QRect &box) { setGeometry(box.marginsAdded(outset())); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        m_decoration.paint(painter, QRectF(rect().marginsRemoved(outset())));
    }

private:
    BoxDecoration m_decoration;
};

WindowOverlay::WindowOverlay(QWidget *opener, QWidget *content, Kind kind)
    : QWidget(areaFor(opener))
    , m_opener(opener)
    , m_content(content)
    , m_kind(kind)
    , m_sequence(nextSequence())
{
    setProviderOpener(this, opener);
    if (kind == Kind::floating && content
        && content->testAttribute(Qt::WA_TransparentForMouseEvents))
        setAttribute(Qt::WA_TransparentForMouseEvents);
    if (content) {
        content->setParent(this);
        content->installEventFilter(this);
        // A layer is there for its content; without it, it has no reason to stay.
        connect(content, &QObject::destroyed, this, &WindowOverlay::dismiss);
    }
    if (kind == Kind::modal)
        connect(qApp, &QApplication::focusChanged, this, &WindowOverlay::keepFocusInside);
    QWidget *area = parentWidget();
    area->installEventFilter(this);
    watchSiblings();
    followArea();
    if (content)
        content->show();
    show();
    restack(area);
}

WindowOverlay::~WindowOverlay()
{
    // The content and the focus leave while the QWidget part tears down, when nothing of this
    // class may run any more.
    disconnect(qApp, &QApplication::focusChanged, this, &WindowOverlay::keepFocusInside);
    if (m_content)
        disconnect(m_content, &QObject::destroyed, this, &WindowOverlay::dismiss);
    // A floating layer's decoration is the area's child, not this one's.
    delete m_decorationPane.data();
}

void WindowOverlay::keepPanel(QWidget *owner,
                              QWidget *panel,
                              const BoxDecoration &decoration,
                              Qt::Alignment corner,
                              int margin)
{
    panel->setParent(owner);
    panel->hide();
    const auto open = [owner, panel = QPointer<QWidget>(panel), decoration, corner, margin] {
        if (!panel)
            return;
        auto *layer = new WindowOverlay(owner, panel, Kind::floating);
        // The panel's text looks as it would inside the owner, which may set its own font.
        layer->setFont(owner->font());
        layer->setDecoration(decoration);
        layer->anchorContent(corner, QMargins(margin, margin, margin, margin));
        layer->followOpener();
    };
    if (owner->isVisible())
        open();
    else
        new PanelOpener(owner, open);
}

WindowOverlay *WindowOverlay::of(const QWidget *widget)
{
    return findProvider<WindowOverlay>(widget);
}

QWidget *WindowOverlay::areaFor(const QWidget *widget)
{
    QWidget *window = widget->window();
    // The menu bar stays usable (Quit among its items) while a dialog covers the page.
    if (auto *mainWindow = qobject_cast<QMainWindow *>(window);
        mainWindow && mainWindow->centralWidget())
        return mainWindow->centralWidget();
    return window;
}

void WindowOverlay::setDecoration(const BoxDecoration &decoration)
{
    if (m_decorationPane) {
        m_decorationPane->setDecoration(decoration);
    } else if (m_kind == Kind::modal) {
        m_decorationPane = new DecorationPane(decoration, this);
        m_decorationPane->lower();
    } else {
        m_decorationPane = new DecorationPane(decoration, parentWidget());
        m_decorationPane->stackUnder(this);
    }
    followContent();
}

void WindowOverlay::anchorContent(Qt::Alignment corner, const QMargins &margins)
{
    m_anchor = corner;
    m_anchorMargins = margins;
    placeContent();
}

void WindowOverlay::followOpener()
{
    if (!m_opener)
        return;
    m_opener->installEventFilter(this);
    connect(m_opener, &QObject::destroyed, this, &WindowOverlay::dismiss);
    setVisible(m_opener->isVisible());
}

void WindowOverlay::dismiss()
{
    if (m_dismissed)
        return;
    m_dismissed = true;
    hide();
    // Later, not now: this may run inside an event of the content, such as its close button.
    deleteLater();
}

void WindowOverlay::followArea()
{
    const QSize area = parentWidget()->size();
    if (geometry() == QRect(QPoint(0, 0), area))
        return;
    setGeometry(0, 0, area.width(), area.height());
    placeContent();
    followContent();
    emit areaResized(area);
}

void WindowOverlay::placeContent()
{
    if (m_anchor && m_content)
        m_content->move(anchoredPosition(m_anchor, m_anchorMargins));
}

QPoint WindowOverlay::anchoredPosition(Qt::Alignment corner, const QMargins &margins) const
{
    const QSize free = size() - m_content->size();
    const auto offset
        = [corner](Qt::Alignment start, int before, Qt::Alignment end, int after, int space) {
              if (corner & start)
                  return before;
              if (corner & end)
                  return space - after;
              return space / 2;
          };
    return {offset(Qt::AlignLeft, margins.left(), Qt::AlignRight, margins.right(), free.width()),
            offset(Qt::AlignTop, margins.top(), Qt::AlignBottom, margins.bottom(), free.height())};
}

QRect WindowOverlay::decoratedRectAt(Qt::Alignment corner, const QMargins &margins) const
{
    if (!m_content)
        return {};
    const QRect box(anchoredPosition(corner, margins), m_content->size());
    return m_decorationPane ? box.marginsAdded(m_decorationPane->outset()) : box;
}

void WindowOverlay::followContent()
{
    // The pane first: the area it leaves is repainted through the mask it had until now.
    if (m_decorationPane && m_content) {
        m_decorationPane->surround(m_content->geometry());
        m_decorationPane->setVisible(!isHidden() && !m_content->isHidden());
    }
    updateMask();
}

void WindowOverlay::updateMask()
{
    // Only the content takes input; presses elsewhere, the shadow included, reach the page.
    if (m_kind == Kind::floating && m_content)
        setMask(QRegion(m_content->geometry()));
}

void WindowOverlay::watchSiblings()
{
    for (QObject *sibling : parentWidget()->children()) {
        if (sibling != this && sibling->isWidgetType())
            sibling->installEventFilter(this);
    }
}

bool WindowOverlay::eventFilter(QObject *watched, QEvent *event)
{
    QWidget *area = parentWidget();
    if (m_dismissed)
        return QWidget::eventFilter(watched, event);
    if (watched == m_opener) {
        if (event->type() == QEvent::Show)
            show();
        else if (event->type() == QEvent::Hide)
            hide();
    }
    if (watched == m_content) {
        switch (event->type()) {
        case QEvent::Resize:
            placeContent();
            [[fallthrough]];
        case QEvent::Move:
        case QEvent::Show:
        case QEvent::Hide:
            followContent();
            break;
        default:
            break;
        }
    } else if (watched == area) {
        if (event->type() == QEvent::Resize) {
            followArea();
        } else if (event->type() == QEvent::ChildAdded) {
            // A widget added to the window later lands on top of it; the layers go back above.
            QObject *child = static_cast<QChildEvent *>(event)->child();
            if (child != this && child->isWidgetType()) {
                child->installEventFilter(this);
                restack(area);
            }
        }
    } else if (event->type() == QEvent::ZOrderChange && !qobject_cast<WindowOverlay *>(watched)
               && static_cast<QWidget *>(watched)->parentWidget() == area) {
        restack(area);
    }
    return QWidget::eventFilter(watched, event);
}

bool WindowOverlay::event(QEvent *event)
{
    // A floating layer's decoration, on the area, goes where the layer goes.
    if (m_decorationPane && m_decorationPane->parentWidget() != this) {
        if (event->type() == QEvent::ZOrderChange)
            m_decorationPane->stackUnder(this);
        else if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            followContent();
    }
    // The page beneath a modal layer gets no pointer input at all.
    if (m_kind == Kind::modal) {
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            event->accept();
            return true;
        default:
            break;
        }
    }
    return QWidget::event(event);
}

void WindowOverlay::paintEvent(QPaintEvent *event)
{
    // A live widget beneath a modal layer has the layer repaint over it on each of its frames:
    // only that region is painted.
    if (m_kind == Kind::modal)
        QPainter(this).fillRect(event->rect(), QColor::fromRgba(barrierColor));
}

void WindowOverlay::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    // A press on a part of the content that takes no presses (a label, a row that cannot be
    // tapped) is passed up to here too; it is not one outside the content.
    const bool onContent = m_content && m_content->geometry().contains(event->position().toPoint());
    if (m_kind == Kind::modal && !m_dismissed && !onContent)
        emit barrierPressed();
}

bool WindowOverlay::focusNextPrevChild(bool next)
{
    if (m_kind != Kind::modal)
        return QWidget::focusNextPrevChild(next);
    // Tab and Backtab go round the content, never to the page beneath.
    QWidget *start = QApplication::focusWidget();
    if (!start || !isAncestorOf(start))
        start = this;
    QWidget *candidate = start;
    do {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (candidate != this && isAncestorOf(candidate) && candidate->isVisible()
            && candidate->isEnabled() && (candidate->focusPolicy() & Qt::TabFocus)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    } while (candidate != start);
    return true;
}

void WindowOverlay::keepFocusInside(QWidget *old, QWidget *now)
{
    QWidget *area = parentWidget();
    if (!now || m_dismissed || !isVisible() || isAncestorOf(now) || !area->isAncestorOf(now))
        return;
    // A layer above this one, opened from inside it, may have the focus.
    if (WindowOverlay *layer = of(now);
        layer && area->children().indexOf(layer) > area->children().indexOf(this))
        return;
    QWidget *back = old && isAncestorOf(old) ? old : m_content.data();
    if (back)
        back->setFocus(Qt::OtherFocusReason);
}
