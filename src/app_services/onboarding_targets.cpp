/*
 * Keeps a process-wide list of marked controls. An event filter watches each control's show, hide,
 * move and resize events to emit changed(), and entries are pruned as their controls are
 * destroyed.
 */
#include "app_services/onboarding_targets.h"

#include <QEvent>
#include <QWidget>

OnboardingTargets &OnboardingTargets::instance()
{
    static OnboardingTargets targets;
    return targets;
}

void OnboardingTargets::mark(QWidget *control, OnboardingStep step)
{
    // Marking the same control twice adds a second entry.
    m_targets.append({control, step});
    control->installEventFilter(this);
    connect(control, &QObject::destroyed, this, [this](QObject *gone) {
        // Also sweeps every entry whose pointer has already gone null, not only the entry for
        // `gone`.
        m_targets.removeIf([gone](const Target &target) {
            return target.control.isNull() || target.control.data() == gone;
        });
    });
    // A hidden control emits nothing now; its later Show event does.
    if (control->isVisible())
        emit changed();
}

QList<QWidget *> OnboardingTargets::shown(OnboardingStep step) const
{
    QList<QWidget *> controls;
    for (const Target &target : m_targets) {
        if (target.step == step && target.control && target.control->isVisible())
            controls.append(target.control);
    }
    return controls;
}

bool OnboardingTargets::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
        emit changed();
        break;
    default:
        break;
    }
    // Events are only observed, never consumed, so the control still handles them as usual.
    return QObject::eventFilter(watched, event);
}
