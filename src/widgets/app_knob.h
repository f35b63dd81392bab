#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

// A small rotary control for a bounded number, changed by dragging vertically anywhere on it:
// up raises the value, down lowers it. One drag distance moves the value by `sensitivity` of the
// range, or by `fineStep` while Shift is held; pressing or releasing Shift mid-drag changes the
// rate from the next move on without a jump. A drag goes on when the pointer leaves the knob.
//
// The knob keeps the value it shows: it takes the owner's value when it is created and again
// only when the range changes, so an owner that rebuilds it during a drag does not undo the drag.
// An owner that keeps another value than the one dragged to (a clamp, a rounding, a value read
// back) hands it over with setValue().
class AppKnob final : public QWidget
{
    Q_OBJECT

public:
    using Format = std::function<QString(double)>;

    struct Steps
    {
        // Share of the range (max - min) that one drag distance covers.
        double sensitivity;
        // Value change per drag distance while Shift is held.
        double fineStep;
    };

    static constexpr double defaultDragDistance = 20;
    static constexpr int defaultRingSize = 20;
    static constexpr int captionPixelSize = 10;

    AppKnob(
        double value, double min, double max, Steps steps, Format format, QWidget *parent = nullptr);

    // The value shown, which drags change.
    double value() const { return m_value; }
    double minimum() const { return m_min; }
    double maximum() const { return m_max; }
    // The owner's current range and value; the value is taken only when the range differs from
    // the one the knob has.
    void setRange(double min, double max, double value);
    // Shows the owner's value without reporting it. A drag in progress goes on: its next move
    // sets the value from the pointer again.
    void setValue(double value);

    double sensitivity() const { return m_sensitivity; }
    void setSensitivity(double sensitivity);
    double fineStep() const { return m_fineStep; }
    void setFineStep(double fineStep);
    // Vertical pixels of one drag distance.
    double dragDistance() const { return m_dragDistance; }
    void setDragDistance(double dragDistance);
    // Edge of the square the ring is drawn in.
    int ringSize() const { return m_ringSize; }
    void setRingSize(int size);
    std::optional<QString> label() const { return m_label; }
    void setLabel(std::optional<QString> label);
    void setFormat(Format format);

    // Where the value lies in the range, 0 at min and 1 at max; 0 for a range of zero width.
    double fraction() const;
    QColor trackColor() const { return m_trackColor; }
    // The value arc's gradient, left to right.
    QColor gradientStart() const { return m_gradientStart; }
    QColor gradientEnd() const { return m_gradientEnd; }
    // The ring's square in this widget's coordinates.
    QRect ringRect() const;

signals:
    void valueChanged(double value);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void anchorDrag(double pointerY);
    void showValue(double value);

    double m_value;
    double m_min;
    double m_max;
    double m_sensitivity;
    double m_fineStep;
    double m_dragDistance = defaultDragDistance;
    int m_ringSize = defaultRingSize;
    std::optional<QString> m_label;
    Format m_format;

    bool m_dragging = false;
    double m_anchorY = 0;
    double m_anchorValue = 0;
    bool m_anchorFine = false;

    QColor m_trackColor;
    QColor m_gradientStart;
    QColor m_gradientEnd;
    QLabel *m_caption;
    QWidget *m_ring;
    QLabel *m_valueText;
};
