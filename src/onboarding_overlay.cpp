/*
 * Keeps the tutorial card in a window-wide overlay layer and places it there. The constructor
 * creates the card and the tutorial and wires the card's buttons to the tutorial. showTutorial()
 * copies the tutorial's state into the card and shows this widget only while there is a card.
 * placeCard() runs on tutorial and target changes, card resizes and layer area resizes. It
 * measures the current step's controls and raises the card's bottom margin until the card covers
 * none of them.
 */
#include "onboarding_overlay.h"

#include "app_services/onboarding_targets.h"
#include "onboarding_card.h"
#include "onboarding_tutorial.h"
#include "widgets/window_overlay.h"

#include <QEvent>

#include <algorithm>

namespace {

constexpr Qt::Alignment cardCorner = Qt::AlignRight | Qt::AlignBottom;

QMargins cardMargins(int bottom)
{
    const int margin = OnboardingOverlay::cardMargin;
    return {margin, margin, margin, bottom};
}

// The card's distance from the bottom edge that keeps `targets` (in the layer's coordinates)
// clear of it and its shadow, or the margin when none does.
int cardBottomClearOf(const WindowOverlay &layer, const QList<QRect> &targets)
{
    // Example: at margin 20 the card spans y 500 to 699 and a target's top is 650. The margin
    // grows by 699 + 1 − 650 = 50 to 70, which lifts the card just above that target. The loop
    // then tests all targets again, since the new position may cover another.
    int bottom = OnboardingOverlay::cardMargin;
    while (true) {
        const QRect card = layer.decoratedRectAt(cardCorner, cardMargins(bottom));
        // Not above the window's top: the card stays in its corner then.
        if (card.top() < 0)
            return OnboardingOverlay::cardMargin;
        int highestCovered = card.bottom() + 1;
        for (const QRect &target : targets) {
            if (card.intersects(target))
                highestCovered = std::min(highestCovered, target.top());
        }
        if (highestCovered > card.bottom())
            return bottom;
        bottom += card.bottom() + 1 - highestCovered;
    }
}

} // namespace

OnboardingOverlay::OnboardingOverlay(QWidget *parent)
    : OnboardingOverlay(OnboardingEngineReads{}, pollInterval, parent)
{}

OnboardingOverlay::OnboardingOverlay(OnboardingEngineReads reads,
                                     std::chrono::milliseconds interval,
                                     QWidget *parent)
    : QWidget(parent)
{
    // The widget has no size and ignores the mouse; the card lives in the layer, not inside this
    // widget.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(0, 0);
    m_card = new OnboardingCard;
    WindowOverlay::keepPanel(this, m_card, OnboardingCard::decoration(), cardCorner, cardMargin);
    m_tutorial = new OnboardingTutorial(std::move(reads), interval, this);
    connect(m_card, &OnboardingCard::goOnClicked, m_tutorial, &OnboardingTutorial::goOn);
    connect(m_card, &OnboardingCard::finishClicked, m_tutorial, &OnboardingTutorial::finish);
    connect(m_tutorial, &OnboardingTutorial::changed, this, &OnboardingOverlay::showTutorial);
    connect(&OnboardingTargets::instance(),
            &OnboardingTargets::changed,
            this,
            &OnboardingOverlay::placeCard);
    // The card's height follows its text, in every language.
    m_card->installEventFilter(this);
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
    // A saved stage found at start takes precedence over any step: the card offers to continue.
    if (tutorial.pendingStep())
        m_card->setContinueOffer();
    else if (tutorial.step())
        m_card->setStep(*tutorial.step(), tutorial.progress(), tutorial.canGoOn());
    setVisible(tutorial.hasCard());
    placeCard();
}

bool OnboardingOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_card && event->type() == QEvent::Resize)
        placeCard();
    return QWidget::eventFilter(watched, event);
}

void OnboardingOverlay::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The card's layer opens at the first show.
    if (WindowOverlay *layer = WindowOverlay::of(m_card))
        connect(layer,
                &WindowOverlay::areaResized,
                this,
                &OnboardingOverlay::placeCard,
                Qt::UniqueConnection);
    placeCard();
}

void OnboardingOverlay::placeCard()
{
    WindowOverlay *layer = WindowOverlay::of(m_card);
    // Nothing is placed before the layer exists or while no card is shown.
    if (!layer || !isVisible())
        return;
    QList<QRect> targets;
    if (const std::optional<OnboardingStep> step = m_tutorial->step()) {
        const QWidget *area = layer->parentWidget();
        for (const QWidget *control : OnboardingTargets::instance().shown(*step)) {
            // Only controls inside the layer's parent area count, and their rects are mapped into
            // its coordinates to match the card's.
            if (area->isAncestorOf(control))
                targets.append(QRect(control->mapTo(area, QPoint(0, 0)), control->size()));
        }
    }
    layer->anchorContent(cardCorner, cardMargins(cardBottomClearOf(*layer, targets)));
}
