#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QVariantAnimation>

// The selected tab shared by a tab bar and its view. The index changes at once; animateTo()
// also moves `animationValue` from the previous index to the new one, which the bar's
// indicator follows.
class TabController final : public QObject
{
    Q_OBJECT

public:
    static constexpr int animationDurationMs = 300;

    explicit TabController(int length, int initialIndex = 0, QObject *parent = nullptr);

    int length() const { return m_length; }
    int index() const { return m_index; }
    int previousIndex() const { return m_previousIndex; }
    // True while an animated move runs.
    bool indexIsChanging() const { return m_animation.state() == QAbstractAnimation::Running; }
    // Between previousIndex() and index() during a move; index() at rest.
    double animationValue() const { return m_animationValue; }

    // Moves without animation. An index outside 0..length-1 is refused and logged.
    void setIndex(int index);
    // Moves with the indicator sliding over the animation's duration; at once when it is 0.
    void animateTo(int index);
    // animationDurationMs unless set.
    void setAnimationDuration(int milliseconds);

signals:
    // The index changed, or a move finished.
    void changed();
    void animationValueChanged(double value);

private:
    bool accept(int index) const;
    void setAnimationValue(double value);

    int m_length;
    int m_index;
    int m_previousIndex;
    double m_animationValue;
    QVariantAnimation m_animation;
};
