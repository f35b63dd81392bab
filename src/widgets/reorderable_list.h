#pragma once

#include <QHash>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;
class QSpacerItem;
class QTimer;
class QVBoxLayout;

// A column of rows built by the owner that the user reorders by dragging. Pressing a row (or its
// drag handle) and moving the pointer past the drag distance lifts the row: it follows the
// pointer up and down, drawn as it is, while the other rows open a gap where it would land.
// Releasing reports the move through `moved`; the list does not move the row itself: the owner
// applies the move to its items (QList::move(oldIndex, newIndex) is exactly that move) and sets
// the new order. There is no keyboard reordering. The list scrolls when its rows need more height
// than it has, also by itself while a dragged row is held near its top or bottom edge. A press
// that a child of the row takes for itself (a button, a text field, a slider, a knob) stays that
// child's, drag and all.
//
// Each row belongs to a key that the owner keeps stable for its item, so that setItems after a
// reorder or a removal gives every remaining item the very row widget it had, with its fields,
// focus and expanded state.
class ReorderableList final : public QWidget
{
    Q_OBJECT

public:
    struct Row
    {
        // Implicit, so that a builder may return the row widget alone.
        Row(QWidget *widget, QWidget *dragHandle = nullptr)
            : widget(widget)
            , dragHandle(dragHandle)
        {}

        QWidget *widget;
        // The part of the row that starts a drag: the row itself when null.
        QWidget *dragHandle;
    };
    // Builds the row of a key that has none yet; the list takes the widget over.
    using RowBuilder = std::function<Row(const QString &key)>;

    // The distance from the top or bottom edge within which a held row scrolls the list.
    static constexpr int autoScrollMargin = 24;

    explicit ReorderableList(QWidget *parent = nullptr);
    ~ReorderableList() override;

    // Shows one row per key, in this order. A key that has a row keeps it, moved to its new
    // place; a new key gets a row from `buildRow`; the rows of keys no longer given are deleted.
    // A key given twice is shown once. A drag in progress ends without a report.
    void setItems(const QStringList &keys, const RowBuilder &buildRow);

    const QStringList &keys() const { return m_keys; }
    int count() const { return int(m_keys.size()); }
    // Null, and -1, for a key that is not shown.
    QWidget *row(const QString &key) const;
    int indexOf(const QString &key) const { return int(m_keys.indexOf(key)); }

    int spacing() const;
    void setSpacing(int spacing);
    QScrollArea *scrollArea() const { return m_scrollArea; }
    bool isDragging() const { return m_drag.has_value(); }

signals:
    // A row was dropped at another place. `newIndex` is its place after the move: a row dropped
    // below its old place is counted as taken out first. A row dropped at its own place emits
    // nothing.
    void moved(int oldIndex, int newIndex);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct Entry
    {
        QPointer<QWidget> widget;
        QPointer<QWidget> handle;
    };
    struct Press
    {
        QString key;
        QPoint globalPosition;
    };
    struct Drag
    {
        QString key;
        int oldIndex = 0;
        // Where in the row it was taken.
        int grabY = 0;
        int globalPointerY = 0;
        int gap = 0;
        QSpacerItem *spacer = nullptr;
    };

    void watchPress(const QString &key, QMouseEvent *event);
    void startDrag(const QString &key);
    void follow(int globalPointerY);
    int gapFor(int rowTop) const;
    void scrollNearEdges();
    void endDrag(bool report);
    void layOut();
    void removeRow(const QString &key);

    QScrollArea *m_scrollArea;
    QWidget *m_column;
    QVBoxLayout *m_layout;
    QTimer *m_autoScroll;
    QStringList m_keys;
    QHash<QString, Entry> m_rows;
    QHash<const QObject *, QString> m_keyOfHandle;
    std::optional<Press> m_press;
    std::optional<Drag> m_drag;
};
