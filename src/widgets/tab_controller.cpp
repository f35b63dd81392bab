/*
 * Keeps the selected index and a double that moves from the previous index to the new one. A
 * QVariantAnimation drives that double, and its ticks pass through setAnimationValue.
 */
#include "widgets/tab_controller.h"

#include "core/logging/logger.h"

#include <algorithm>

// A negative length becomes 0, and the initial index is clamped: length 3 with initial index 5
// starts at 2.
TabController::TabController(int length, int initialIndex, QObject *parent)
    : QObject(parent)
    , m_length(std::max(0, length))
    , m_index(m_length > 0 ? std::clamp(initialIndex, 0, m_length - 1) : 0)
    , m_previousIndex(m_index)
    , m_animationValue(m_index)
{
    m_animation.setDuration(animationDurationMs);
    m_animation.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        setAnimationValue(value.toDouble());
    });
    connect(&m_animation, &QVariantAnimation::finished, this, [this] {
        // Snaps to the target exactly and emits changed a second time, at the end of the move.
        setAnimationValue(m_index);
        emit changed();
    });
}

bool TabController::accept(int index) const
{
    if (index >= 0 && index < m_length)
        return true;
    Logger::get(QStringLiteral("kelvora.widgets"))
        .warning(QStringLiteral("No tab %1 among %2 tabs").arg(index).arg(m_length));
    return false;
}

void TabController::setIndex(int index)
{
    if (!accept(index) || index == m_index)
        return;
    m_animation.stop();
    m_previousIndex = m_index;
    m_index = index;
    setAnimationValue(index);
    emit changed();
}

void TabController::setAnimationDuration(int milliseconds)
{
    m_animation.setDuration(std::max(0, milliseconds));
}

void TabController::animateTo(int index)
{
    if (m_animation.duration() == 0) {
        setIndex(index);
        return;
    }
    if (!accept(index) || index == m_index)
        return;
    m_animation.stop();
    m_previousIndex = m_index;
    m_index = index;
    // The move starts from where the indicator is. If a move from 0 to 2 is interrupted at 1.3 by
    // animateTo(0), the indicator slides back from 1.3.
    m_animation.setStartValue(m_animationValue);
    m_animation.setEndValue(double(index));
    m_animation.start();
    emit changed();
}

void TabController::setAnimationValue(double value)
{
    if (value == m_animationValue)
        return;
    m_animationValue = value;
    emit animationValueChanged(value);
}
