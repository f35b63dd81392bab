#include "onboarding_overlay.h"

#include "onboarding_card.h"
#include "onboarding_tutorial.h"
#include "widgets/window_overlay.h"

OnboardingOverlay::OnboardingOverlay(QWidget *parent)
    : OnboardingOverlay(OnboardingEngineReads{}, pollInterval, parent)
{}

OnboardingOverlay::OnboardingOverlay(OnboardingEngineReads reads,
                                     std::chrono::milliseconds interval,
                                     QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(0, 0);
    m_card = new OnboardingCard;
    WindowOverlay::keepPanel(
        this, m_card, OnboardingCard::decoration(), Qt::AlignRight | Qt::AlignBottom, cardMargin);
    m_tutorial = new OnboardingTutorial(std::move(reads), interval, this);
    connect(m_card, &OnboardingCard::goOnClicked, m_tutorial, &OnboardingTutorial::goOn);
    connect(m_card, &OnboardingCard::finishClicked, m_tutorial, &OnboardingTutorial::finish);
    connect(m_tutorial, &OnboardingTutorial::changed, this, &OnboardingOverlay::showTutorial);
    showTutorial();
}

OnboardingOverlay::~OnboardingOverlay() = default;

OnboardingCard *OnboardingOverlay::card() const
{
    return isHidden() ? nullptr : m_card;
}

void OnboardingOverlay::showTutorial()
{
    const OnboardingTutorial &tutorial = *m_tutorial;
    if (tutorial.pendingStep())
        m_card->setContinueOffer();
    else if (tutorial.step())
        m_card->setStep(*tutorial.step(), tutorial.progress(), tutorial.canGoOn());
    setVisible(tutorial.hasCard());
}
