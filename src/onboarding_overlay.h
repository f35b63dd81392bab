#pragma once

#include "onboarding_engine_reads.h"

#include <QWidget>

#include <chrono>

class OnboardingCard;
class OnboardingTutorial;

// The tutorial over the pages: its card sits in the bottom-right corner of the window's content,
// in a layer above the pages that takes input only on the card. While a control that the card's
// step asks for lies under it there, the card rises along the right edge until it is clear of
// such controls. The widget itself takes no room; it is where the tutorial looks up the rail, and
// it is shown while the card is.
class OnboardingOverlay final : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds pollInterval{1000};
    static constexpr int cardMargin = 20;

    explicit OnboardingOverlay(QWidget *parent = nullptr);
    OnboardingOverlay(OnboardingEngineReads reads,
                      std::chrono::milliseconds interval,
                      QWidget *parent = nullptr);
    ~OnboardingOverlay() override;

    OnboardingTutorial &tutorial() const { return *m_tutorial; }
    // The card while one is shown, else null.
    OnboardingCard *card() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void showTutorial();
    void placeCard();

    OnboardingTutorial *m_tutorial = nullptr;
    OnboardingCard *m_card = nullptr;
};
