#pragma once

#include "app_services/onboarding_step.h"
#include "onboarding_tutorial.h"
#include "widgets/box_decoration.h"

#include <QWidget>

#include <optional>

class AppButton;
class AppIconButton;
class AppTooltip;
class QLabel;

// The tutorial's card: a title with a close button, a text, and the buttons that go on. It shows
// what it is given in the current language and reports its buttons; the tutorial decides.
class OnboardingCard final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int cardWidth = 340;

    explicit OnboardingCard(QWidget *parent = nullptr);

    // The card's box: fill, border, rounded corners and shadow, painted by the layer it sits in.
    static BoxDecoration decoration();

    // The offer to continue a tutorial left at an earlier start.
    void setContinueOffer();
    // The card of `step`, its text following what the user has set up; the main button is
    // enabled when it goes on.
    void setStep(OnboardingStep step, const OnboardingProgress &progress, bool canGoOn);

    // Its parts for the tests.
    QLabel *titleLabel() const { return m_title; }
    QLabel *textLabel() const { return m_text; }
    AppButton *primaryButton() const { return m_primary; }
    AppButton *dismissButton() const { return m_dismiss; }
    AppIconButton *closeButton() const { return m_close; }

signals:
    // The main button: Continue, Next, Skip or Finish.
    void goOnClicked();
    // The Dismiss button or the close button.
    void finishClicked();

private:
    void retranslate();
    void fitHeight();

    // None for the offer to continue.
    std::optional<OnboardingStep> m_step;
    OnboardingProgress m_progress;
    bool m_canGoOn = false;

    QLabel *m_title = nullptr;
    QLabel *m_text = nullptr;
    AppIconButton *m_close = nullptr;
    AppTooltip *m_closeTooltip = nullptr;
    AppButton *m_dismiss = nullptr;
    QWidget *m_gap = nullptr;
    AppButton *m_primary = nullptr;
};
