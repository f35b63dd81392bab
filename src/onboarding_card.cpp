/*
 * Builds the tutorial card's widgets once and refills their texts from the current message set
 * whenever the step, the offer or the language changes. setContinueOffer() and setStep() store
 * what to show and call retranslate(). retranslate() picks the texts, shows the Dismiss button
 * only for the offer, and resizes the card to its fixed width. The buttons only emit signals; the
 * card never changes step itself.
 */
#include "onboarding_card.h"

#include "l10n/app_localizations.h"
#include "l10n/locale_notifier.h"
#include "theme/app_material.h"
#include "theme/app_spacer.h"
#include "theme/app_theme.h"
#include "widgets/app_button.h"
#include "widgets/app_icon.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_tooltip.h"
#include "widgets/material_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int cardPadding = 16;

// Title, body text and main button label of one card.
struct CardTexts
{
    QString title;
    QString text;
    QString button;
};

// Where a step depends on setup, its body and button follow the progress: the audio step without
// an audio device asks the user to configure one and its button reads Skip; with a device it
// congratulates and reads Next.
CardTexts
stepTexts(const AppLocalizations &l10n, OnboardingStep step, const OnboardingProgress &progress)
{
    switch (step) {
    case OnboardingStep::welcome:
        return {l10n.welcomeToKelvora(), l10n.thisTutorialWillGuideYou(), l10n.next()};
    case OnboardingStep::audio:
        return {l10n.configureAudioInput(),
                progress.hasAudioDevice ? l10n.greatNextAddAFixtureDevice()
                                        : l10n.firstConfigureYourAudioInput(),
                progress.hasAudioDevice ? l10n.next() : l10n.skip()};
    case OnboardingStep::fixtureDevice:
        return {l10n.addAFixtureDevice(),
                progress.hasFixtureDevices ? l10n.greatNextAddAFixture()
                                           : l10n.aFixtureDeviceIsAPhysicalLight(),
                progress.hasFixtureDevices ? l10n.next() : l10n.skip()};
    // The fixture step's button always reads Next; whether it is enabled comes from canGoOn in
    // setStep().
    case OnboardingStep::fixture:
        return {l10n.addAFixture(),
                progress.hasFixtures ? l10n.greatNextCreateAScene()
                                     : l10n.fixturesAreVirtualLights(),
                l10n.next()};
    case OnboardingStep::scene:
        return {l10n.createAScene(), l10n.scenesRunEffectsOnYourFixtures(), l10n.finish()};
    case OnboardingStep::addSceneFixture:
        return {l10n.addAFixture(), l10n.addOneOrMoreFixtureToYourScene(), l10n.finish()};
    case OnboardingStep::effectMix:
        return {l10n.selectAnEffectMix(), l10n.nowAssignAnEffectMix(), l10n.finish()};
    case OnboardingStep::activateScene:
        return {l10n.activateYourScene(), l10n.pressThePlayButton(), l10n.finish()};
    case OnboardingStep::enjoy:
        return {l10n.enjoyKelvora(), l10n.youNowKnowTheBasics(), l10n.finish()};
    }
    // Reached only for a value outside the enumeration, and gives empty texts.
    return {};
}

} // namespace

OnboardingCard::OnboardingCard(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    column->setSpacing(0);

    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(this);
    m_title->setFont(AppMaterial::themeData().textTheme.headlineSmall);
    m_title->setWordWrap(true);
    titleRow->addWidget(m_title, 1);
    m_close = new AppIconButton(new AppIcon(MaterialIcons::close, 16));
    // The tooltip wraps the close button and is the widget placed in the row; retranslate() sets
    // its text.
    m_closeTooltip = new AppTooltip(m_close, QString(), this);
    connect(m_close, &AppIconButton::clicked, this, &OnboardingCard::finishClicked);
    titleRow->addWidget(m_closeTooltip);
    column->addLayout(titleRow);
    column->addSpacing(8);

    m_text = new QLabel(this);
    m_text->setWordWrap(true);
    column->addWidget(m_text);
    column->addSpacing(20);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    buttons->addStretch(1);
    // Button texts start empty and are filled by the retranslate() call at the end of the
    // constructor.
    m_dismiss = new AppButton(QString(), AppButtonStyle::secondary, this);
    connect(m_dismiss, &AppButton::clicked, this, &OnboardingCard::finishClicked);
    buttons->addWidget(m_dismiss);
    m_gap = new AppSpacer(4, std::nullopt, this);
    buttons->addWidget(m_gap);
    m_primary = new AppButton(QString(), AppButtonStyle::primary, this);
    connect(m_primary, &AppButton::clicked, this, &OnboardingCard::goOnClicked);
    buttons->addWidget(m_primary);
    column->addLayout(buttons);

    // Connected before the first retranslate(), so any later language switch refreshes the texts;
    // the first call fills them and sizes the card.
    connect(&AppLocalizations::notifier(),
            &LocaleNotifier::localeChanged,
            this,
            &OnboardingCard::retranslate);
    retranslate();
}

BoxDecoration OnboardingCard::decoration()
{
    return {.color = AppTheme::backgroundColorL1(),
            .borderColor = QColor::fromRgbF(1, 1, 1, 0.24),
            .borderWidth = 1,
            .borderRadius = 8,
            .shadow = BoxShadow{
                .color = QColor::fromRgbF(0, 0, 0, 0.54), .blur = 16, .offset = QPointF(0, 4)}};
}

void OnboardingCard::setContinueOffer()
{
    // An empty step is what retranslate() reads as the offer to continue.
    m_step.reset();
    retranslate();
}

void OnboardingCard::setStep(OnboardingStep step, const OnboardingProgress &progress, bool canGoOn)
{
    m_step = step;
    m_progress = progress;
    m_canGoOn = canGoOn;
    retranslate();
}

void OnboardingCard::retranslate()
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    m_closeTooltip->setText(l10n.close());
    // The offer shows a Dismiss button and a gap before the main button; step cards show only the
    // main button.
    const bool offer = !m_step;
    m_dismiss->setVisible(offer);
    m_gap->setVisible(offer);
    const CardTexts texts = offer ? CardTexts{l10n.continueTutorial(),
                                              l10n.doYouWantToContinueTheTutorial(),
                                              l10n.continueLabel()}
                                  : stepTexts(l10n, *m_step, m_progress);
    m_title->setText(texts.title);
    m_text->setText(texts.text);
    m_dismiss->setText(l10n.dismiss());
    m_primary->setText(texts.button);
    // The offer's Continue is always enabled; a step's button is enabled only when the tutorial
    // can go on.
    m_primary->setEnabled(offer || m_canGoOn);
    fitHeight();
}

void OnboardingCard::fitHeight()
{
    // Word-wrapped labels make the height depend on the width, so it is measured at cardWidth. The
    // resize lets the overlay's resize filter move the card.
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(cardWidth)
                                                     : sizeHint().height();
    resize(cardWidth, height);
}
