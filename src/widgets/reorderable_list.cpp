#include "widgets/reorderable_list.h"

#include "core/logging/logger.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const Logger &reorderableListLog()
{
    return Logger::get(QStringLiteral("kelvora.widgets"));
}

constexpr int reorderAutoScrollInterval = 16;

} // namespace

ReorderableList::ReorderableList(QWidget *parent)
    : QWidget(parent)
    , m_scrollArea(new QScrollArea(this))
    , m_column(new QWidget)
    , m_layout(new QVBoxLayout(m_column))
    , m_autoScroll(new QTimer(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addStretch(1);

    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A press on a row must not take the focus from a field: the list has no keys of its own.
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    m_scrollArea->setWidget(m_column);
    // The list shows whatever it is placed on between and around its rows.
    m_scrollArea->viewport()->setAutoFillBackground(false);
    m_column->setAutoFillBackground(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scrollArea);

    m_autoScroll->setInterval(reorderAutoScrollInterval);
    connect(m_autoScroll, &QTimer::timeout, this, &ReorderableList::scrollNearEdges);
}

ReorderableList::~ReorderableList()
{
    if (m_drag)
        releaseMouse();
}

void ReorderableList::setItems(const QStringList &keys, const RowBuilder &buildRow)
{
    if (m_drag)
        endDrag(false);
    m_press.reset();

    QStringList order;
    QSet<QString> given;
    for (const QString &key : keys) {
        if (given.contains(key)) {
            reorderableListLog().warning(
                QStringLiteral("The reorderable list was given the key \"%1\" twice").arg(key));
            continue;
        }
        given.insert(key);
        order.append(key);
    }
    for (const QString &key : std::as_const(m_keys)) {
        if (!given.contains(key))
            removeRow(key);
    }

    QStringList shown;
    for (const QString &key : std::as_const(order)) {
        if (m_rows.contains(key) && m_rows[key].widget) {
            shown.append(key);
            continue;
        }
        const Row row = buildRow ? buildRow(key) : Row(nullptr);
        if (!row.widget) {
            reorderableListLog().warning(
                QStringLiteral("The reorderable list got no row for the key \"%1\"").arg(key));
            continue;
        }
        QWidget *handle = row.dragHandle;
        if (handle && handle != row.widget && !row.widget->isAncestorOf(handle)) {
            reorderableListLog().warning(
                QStringLiteral("The drag handle of the row \"%1\" lies outside it").arg(key));
            handle = nullptr;
        }
        if (!handle)
            handle = row.widget;
        m_rows.insert(key, {row.widget, handle});
        m_keyOfHandle.insert(handle, key);
        handle->installEventFilter(this);
        shown.append(key);
    }
    m_keys = shown;
    layOut();
}

QWidget *ReorderableList::row(const QString &key) const
{
    const auto found = m_rows.constFind(key);
    return found == m_rows.cend() ? nullptr : found->widget.data();
}

int ReorderableList::spacing() const
{
    return m_layout->spacing();
}

void ReorderableList::setSpacing(int spacing)
{
    m_layout->setSpacing(spacing);
}

void ReorderableList::removeRow(const QString &key)
{
    const Entry entry = m_rows.take(key);
    m_keyOfHandle.removeIf([&key](auto item) { return item.value() == key; });
    if (entry.handle)
        entry.handle->removeEventFilter(this);
    if (entry.widget) {
        m_layout->removeWidget(entry.widget);
        entry.widget->hide();
        // Later, because the row may be the sender of the removal (its own remove button).
        entry.widget->deleteLater();
    }
}

void ReorderableList::layOut()
{
    while (QLayoutItem *item = m_layout->takeAt(0))
        delete item;
    for (const QString &key : std::as_const(m_keys)) {
        QWidget *widget = m_rows.value(key).widget;
        m_layout->addWidget(widget);
    }
    m_layout->addStretch(1);
}

// A drag starts only from a press that reaches the row (or its handle) unclaimed: a child that
// takes the press itself (a button, a text field, a slider, a knob, a drop-down) keeps the whole
// gesture, so clicks and drags inside those children work as they do anywhere else, and a row is
// lifted from its background, its labels or its handle.
bool ReorderableList::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove
        && type != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    const QString key = m_keyOfHandle.value(watched);
    // A handle the owner deleted may have left its address to another object.
    if (key.isNull() || m_rows.value(key).handle != watched)
        return QWidget::eventFilter(watched, event);
    switch (type) {
    case QEvent::MouseButtonPress:
        watchPress(key, static_cast<QMouseEvent *>(event));
        break;
    case QEvent::MouseMove: {
        const auto *move = static_cast<QMouseEvent *>(event);
        if (m_press && !m_drag && m_press->key == key && (move->buttons() & Qt::LeftButton)
            && (move->globalPosition().toPoint() - m_press->globalPosition).manhattanLength()
                >= QApplication::startDragDistance()) {
            startDrag(key);
            follow(move->globalPosition().toPoint().y());
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        m_press.reset();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void ReorderableList::watchPress(const QString &key, QMouseEvent *event)
{
    if (m_drag || event->button() != Qt::LeftButton)
        return;
    m_press = Press{key, event->globalPosition().toPoint()};
}

void ReorderableList::mousePressEvent(QMouseEvent *event)
{
    // A press that a row let through is the list's, so that nothing around the list takes it.
    if (m_press && m_press->globalPosition == event->globalPosition().toPoint())
        event->accept();
    else
        QWidget::mousePressEvent(event);
}

void ReorderableList::startDrag(const QString &key)
{
    QWidget *widget = m_rows.value(key).widget;
    const int index = indexOf(key);
    if (!widget || index < 0)
        return;
    Drag drag;
    drag.key = key;
    drag.oldIndex = index;
    drag.gap = index;
    drag.grabY = widget->mapFromGlobal(m_press->globalPosition).y();
    // The row leaves the column's layout and is moved by hand above the others; a spacer of its
    // height is the gap.
    drag.spacer = new QSpacerItem(0, widget->height(), QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_layout->removeWidget(widget);
    m_layout->insertItem(index, drag.spacer);
    widget->raise();
    m_drag = drag;
    m_press.reset();
    // The pointer may leave the row and the list; every move and the release come here.
    grabMouse();
}

void ReorderableList::follow(int globalPointerY)
{
    if (!m_drag)
        return;
    QWidget *widget = m_rows.value(m_drag->key).widget;
    if (!widget) {
        endDrag(false);
        return;
    }
    m_drag->globalPointerY = globalPointerY;
    const int pointerY = m_column->mapFromGlobal(QPoint(0, globalPointerY)).y();
    const int top = std::clamp(
        pointerY - m_drag->grabY, 0, std::max(0, m_column->height() - widget->height()));
    widget->move(widget->x(), top);
    const int gap = gapFor(top);
    if (gap != m_drag->gap) {
        m_drag->gap = gap;
        m_layout->removeItem(m_drag->spacer);
        m_layout->insertItem(gap, m_drag->spacer);
        m_layout->activate();
    }
    if (!m_autoScroll->isActive())
        scrollNearEdges();
}

// The gap is the place whose centre lies nearest to the dragged row's centre. Measured on the
// other rows packed without a gap, the boundary between landing before and after another row is
// that row's top plus half of its height, of the spacing and of the dragged row's height; so the
// answer depends only on where the row is, not on where the gap was.
int ReorderableList::gapFor(int rowTop) const
{
    const int height = m_drag->spacer->sizeHint().height();
    const int centre = rowTop + height / 2;
    const int spacing = m_layout->spacing();
    int packedTop = m_layout->contentsMargins().top();
    int gap = 0;
    for (const QString &key : m_keys) {
        if (key == m_drag->key)
            continue;
        const QWidget *other = m_rows.value(key).widget;
        const int otherHeight = other ? other->height() : 0;
        if (centre <= packedTop + (otherHeight + spacing + height) / 2)
            break;
        ++gap;
        packedTop += otherHeight + spacing;
    }
    return gap;
}

void ReorderableList::scrollNearEdges()
{
    if (!m_drag) {
        m_autoScroll->stop();
        return;
    }
    QScrollBar *bar = m_scrollArea->verticalScrollBar();
    QWidget *viewport = m_scrollArea->viewport();
    const int y = viewport->mapFromGlobal(QPoint(0, m_drag->globalPointerY)).y();
    int step = 0;
    if (y < autoScrollMargin && bar->value() > bar->minimum())
        step = -std::max(1, (autoScrollMargin - y) / 2);
    else if (y > viewport->height() - autoScrollMargin && bar->value() < bar->maximum())
        step = std::max(1, (y - viewport->height() + autoScrollMargin) / 2);
    if (step == 0) {
        m_autoScroll->stop();
        return;
    }
    bar->setValue(bar->value() + std::clamp(step, -autoScrollMargin, autoScrollMargin));
    m_autoScroll->start();
    follow(m_drag->globalPointerY);
}

void ReorderableList::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_drag) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    follow(event->globalPosition().toPoint().y());
    event->accept();
}

void ReorderableList::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_drag || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    follow(event->globalPosition().toPoint().y());
    endDrag(true);
    event->accept();
}

void ReorderableList::hideEvent(QHideEvent *event)
{
    if (m_drag)
        endDrag(false);
    m_press.reset();
    QWidget::hideEvent(event);
}

void ReorderableList::endDrag(bool report)
{
    if (!m_drag)
        return;
    const Drag drag = *m_drag;
    m_drag.reset();
    m_autoScroll->stop();
    releaseMouse();
    m_layout->removeItem(drag.spacer);
    delete drag.spacer;
    // Back to its old place until the owner applies the move and sets the new order.
    if (QWidget *widget = m_rows.value(drag.key).widget)
        m_layout->insertWidget(drag.oldIndex, widget);
    m_layout->activate();
    if (report && drag.gap != drag.oldIndex)
        emit moved(drag.oldIndex, drag.gap);
}
