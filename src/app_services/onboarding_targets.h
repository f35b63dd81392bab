#pragma once

#include "app_services/onboarding_step.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// The controls that the tutorial's steps ask the user to press, marked by the pages that hold
// them, so that the tutorial's card keeps clear of them while their step is on it.
class OnboardingTargets final : public QObject
{
    Q_OBJECT

public:
    static OnboardingTargets &instance();

    // Marks `control` as one that `step` asks for, for as long as it lives.
    void mark(QWidget *control, OnboardingStep step);
    // The controls marked for `step` that are shown now.
    QList<QWidget *> shown(OnboardingStep step) const;

signals:
    // A marked control appeared, went, moved or changed size.
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Target
    {
        QPointer<QWidget> control;
        OnboardingStep step;
    };

    QList<Target> m_targets;
};
