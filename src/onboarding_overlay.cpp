#include "onboarding_overlay.h"

#include "app_rail.h"
#include "core/detached_task.h"
#include "core/future_result.h"
#include "core/logging/logger.h"
#include "data/edited_scene.h"
#include "data/settings_request.h"
#include "l10n/app_localizations.h"
#include "l10n/locale_notifier.h"
#include "onboarding_snapshot.h"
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
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int cardPadding = 16;
constexpr qreal cardRadius = 8;
constexpr int shadowBlur = 16;
constexpr int shadowOffset = 4;

const Logger &onboardingOverlayLog()
{
    return Logger::get(QStringLiteral("kelvora.onboarding"));
}

} // namespace

OnboardingOverlay::OnboardingOverlay(QWidget *parent)
    : OnboardingOverlay(OnboardingEngineReads{}, pollInterval, parent)
{}

OnboardingOverlay::OnboardingOverlay(OnboardingEngineReads reads,
                                     std::chrono::milliseconds interval,
                                     QWidget *parent)
    : QWidget(parent)
    , m_reads(std::move(reads))
{
    m_pollTimer.setInterval(interval);
    connect(&m_pollTimer, &QTimer::timeout, this, [this] { refresh(); });

    m_card = new QWidget(this);
    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    column->setSpacing(0);

    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(m_card);
    m_title->setFont(AppMaterial::themeData().textTheme.headlineSmall);
    m_title->setWordWrap(true);
    titleRow->addWidget(m_title, 1);
    m_close = new AppIconButton(new AppIcon(MaterialIcons::close, 16));
    m_closeTooltip = new AppTooltip(m_close, QString(), m_card);
    connect(m_close, &AppIconButton::clicked, this, &OnboardingOverlay::finish);
    titleRow->addWidget(m_closeTooltip);
    column->addLayout(titleRow);
    column->addSpacing(8);

    m_text = new QLabel(m_card);
    m_text->setWordWrap(true);
    column->addWidget(m_text);
    column->addSpacing(20);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    buttons->addStretch(1);
    m_dismiss = new AppButton(QString(), AppButtonStyle::secondary, m_card);
    connect(m_dismiss, &AppButton::clicked, this, &OnboardingOverlay::finish);
    buttons->addWidget(m_dismiss);
    m_gap = new AppSpacer(4, std::nullopt, m_card);
    buttons->addWidget(m_gap);
    m_primary = new AppButton(QString(), AppButtonStyle::primary, m_card);
    connect(m_primary, &AppButton::clicked, this, &OnboardingOverlay::runPrimaryAction);
    buttons->addWidget(m_primary);
    column->addLayout(buttons);

    connect(&editedScene(),
            &ValueNotifierBase::valueChanged,
            this,
            &OnboardingOverlay::handleStateChanged);
    connect(&AppLocalizations::notifier(),
            &LocaleNotifier::localeChanged,
            this,
            &OnboardingOverlay::rebuild);
    rebuild();
    start();
}

OnboardingOverlay::~OnboardingOverlay() = default;

void OnboardingOverlay::setState(std::optional<bool> dismissed, std::optional<QString> savedStage)
{
    const bool dismissedChanged = dismissed != m_dismissed;
    m_dismissed = dismissed;
    m_savedStage = std::move(savedStage);
    if (dismissedChanged) {
        rebuild();
        start();
    }
}

QWidget *OnboardingOverlay::card() const
{
    return isHidden() ? nullptr : m_card;
}

void OnboardingOverlay::start()
{
    if (!m_finished && m_dismissed == false) {
        if (!m_savedStepChecked) {
            m_savedStepChecked = true;
            m_pendingStep = savedStep();
            if (m_pendingStep) {
                rebuild();
                return;
            }
        }
        if (!m_pendingStep && !m_pollTimer.isActive()) {
            m_pollTimer.start();
            refresh();
        }
    } else {
        m_pollTimer.stop();
    }
}

std::optional<OnboardingStep> OnboardingOverlay::savedStep() const
{
    if (!m_savedStage)
        return std::nullopt;
    return onboardingStepNamed(*m_savedStage);
}

bool OnboardingOverlay::isRunning() const
{
    return !m_finished && !m_pendingStep && m_dismissed == false;
}

QCoro::Task<> OnboardingOverlay::refresh()
{
    if (m_refreshing || !isRunning())
        co_return;
    m_refreshing = true;
    QPointer<OnboardingOverlay> self(this);
    const OnboardingEngineReads reads = m_reads;
    QList<FixtureDevice> devices;
    QList<Fixture> fixtures;
    QList<SceneItem> scenes;
    QString audioId;
    std::optional<qint64> activeId;
    std::optional<Scene> followed;
    try {
        devices = co_await resultOf(reads.fixtureDevices());
        fixtures = co_await resultOf(reads.fixtures());
        scenes = co_await resultOf(reads.scenes());
        const AudioConfig audio = co_await resultOf(reads.audioDevice());
        audioId = audio.id();
        activeId = co_await resultOf(reads.activeSceneId());
        if (!self)
            co_return;
        followed = co_await self->loadFollowedScene(scenes);
    } catch (const std::exception &e) {
        // The card keeps its content and the next tick tries again.
        onboardingOverlayLog().fine(QStringLiteral("A tutorial refresh failed"),
                                    LogError::fromException(e));
        if (self)
            self->m_refreshing = false;
        co_return;
    }
    if (!self)
        co_return;
    m_refreshing = false;
    // The tutorial may have ended while the engine answered; its step must stay none then.
    if (!isRunning())
        co_return;

    OnboardingSnapshot snapshot;
    snapshot.hasScenes = !scenes.isEmpty();
    snapshot.sceneHasFixtures = followed && !followed->fixtures().isEmpty();
    snapshot.sceneHasMixes = followed && !followed->effectMixes().isEmpty();
    snapshot.sceneIsActive = followed && activeId == followed->id();
    setStep(advanceOnboardingStep(m_step.value_or(OnboardingStep::welcome), snapshot));

    const bool hasFixtureDevices = !devices.isEmpty();
    const bool hasFixtures = !fixtures.isEmpty();
    const bool hasAudioDevice = !audioId.isEmpty();
    if (hasFixtureDevices != m_hasFixtureDevices || hasFixtures != m_hasFixtures
        || hasAudioDevice != m_hasAudioDevice) {
        m_hasFixtureDevices = hasFixtureDevices;
        m_hasFixtures = hasFixtures;
        m_hasAudioDevice = hasAudioDevice;
        rebuild();
    }
}

QCoro::Task<std::optional<Scene>> OnboardingOverlay::loadFollowedScene(QList<SceneItem> scenes)
{
    const std::optional<Scene> edited = editedScene().value();
    std::optional<qint64> candidate = edited ? std::optional(edited->id()) : m_followedSceneId;
    const auto listed = [&scenes](qint64 id) {
        return std::any_of(scenes.cbegin(), scenes.cend(), [id](const SceneItem &item) {
            return item.id() == id;
        });
    };
    if (!candidate || !listed(*candidate)) {
        candidate.reset();
        for (const SceneItem &item : scenes)
            candidate = std::max(candidate.value_or(item.id()), item.id());
    }
    m_followedSceneId = candidate;
    if (!candidate)
        co_return std::nullopt;
    if (edited && edited->id() == *candidate)
        co_return edited;
    const auto readScene = m_reads.readScene;
    co_return co_await resultOf(readScene(*candidate));
}

void OnboardingOverlay::setStep(std::optional<OnboardingStep> step)
{
    currentOnboardingStep().setValue(step);
    if (step == m_step)
        return;
    if (step && m_onSaveStage)
        m_onSaveStage(QString(name(*step)));
    m_step = step;
    rebuild();
}

void OnboardingOverlay::handleStateChanged()
{
    rebuild();
    refresh();
}

QCoro::Task<> OnboardingOverlay::continueOnboarding()
{
    if (!m_pendingStep)
        co_return;
    const OnboardingStep step = *m_pendingStep;
    m_pendingStep.reset();
    rebuild();
    setStep(step);
    start();
    co_await goToStepPage(step);
}

QCoro::Task<> OnboardingOverlay::goToStepPage(OnboardingStep step)
{
    switch (step) {
    case OnboardingStep::audio:
        co_await goToSettings(SettingsTab::audio);
        break;
    case OnboardingStep::fixtureDevice:
        co_await goToSettings(SettingsTab::devices);
        break;
    case OnboardingStep::fixture:
        co_await goToSettings(SettingsTab::fixtures);
        break;
    case OnboardingStep::scene:
    case OnboardingStep::addSceneFixture:
    case OnboardingStep::effectMix:
    case OnboardingStep::activateScene:
        co_await goToScenes();
        break;
    case OnboardingStep::welcome:
    case OnboardingStep::enjoy:
        break;
    }
}

QCoro::Task<> OnboardingOverlay::goToSettings(SettingsTab tab)
{
    settingsRequest().setValue(SettingsRequest(tab));
    co_await AppRail::of(this)->selectDestinationById(QStringLiteral("settings"));
}

QCoro::Task<> OnboardingOverlay::goToScenes()
{
    co_await AppRail::of(this)->selectDestinationById(QStringLiteral("scenes"));
}

QCoro::Task<> OnboardingOverlay::startStep(OnboardingStep step)
{
    setStep(step);
    co_await goToStepPage(step);
}

void OnboardingOverlay::runPrimaryAction()
{
    const auto run = [](QCoro::Task<> task) {
        runDetached(std::move(task),
                    onboardingOverlayLog(),
                    QStringLiteral("The tutorial could not open its page"));
    };
    if (m_pendingStep) {
        run(continueOnboarding());
        return;
    }
    if (!m_step)
        return;
    switch (*m_step) {
    case OnboardingStep::welcome:
        run(startStep(OnboardingStep::audio));
        break;
    case OnboardingStep::audio:
        run(startStep(OnboardingStep::fixtureDevice));
        break;
    case OnboardingStep::fixtureDevice:
        run(startStep(OnboardingStep::fixture));
        break;
    case OnboardingStep::fixture:
        if (m_hasFixtures)
            run(startStep(OnboardingStep::scene));
        break;
    case OnboardingStep::enjoy:
        finish();
        break;
    default:
        break;
    }
}

void OnboardingOverlay::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_pollTimer.stop();
    m_pendingStep.reset();
    rebuild();
    setStep(std::nullopt);
    if (m_onDismiss)
        m_onDismiss();
}

void OnboardingOverlay::rebuild()
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    m_closeTooltip->setText(l10n.close());
    const bool continueCard = m_dismissed == false && m_pendingStep.has_value();
    const bool stepCard = m_dismissed == false && !continueCard && m_step.has_value();
    setVisible(continueCard || stepCard);
    if (!continueCard && !stepCard)
        return;

    m_dismiss->setVisible(continueCard);
    m_gap->setVisible(continueCard);
    if (continueCard) {
        m_title->setText(l10n.continueTutorial());
        m_text->setText(l10n.doYouWantToContinueTheTutorial());
        m_dismiss->setText(l10n.dismiss());
        m_primary->setText(l10n.continueLabel());
        m_primary->setEnabled(true);
    } else {
        QString title;
        QString text;
        QString button = l10n.finish();
        bool enabled = false;
        switch (*m_step) {
        case OnboardingStep::welcome:
            title = l10n.welcomeToKelvora();
            text = l10n.thisTutorialWillGuideYou();
            button = l10n.next();
            enabled = true;
            break;
        case OnboardingStep::audio:
            title = l10n.configureAudioInput();
            text = m_hasAudioDevice ? l10n.greatNextAddAFixtureDevice()
                                    : l10n.firstConfigureYourAudioInput();
            button = m_hasAudioDevice ? l10n.next() : l10n.skip();
            enabled = true;
            break;
        case OnboardingStep::fixtureDevice:
            title = l10n.addAFixtureDevice();
            text = m_hasFixtureDevices ? l10n.greatNextAddAFixture()
                                       : l10n.aFixtureDeviceIsAPhysicalLight();
            button = m_hasFixtureDevices ? l10n.next() : l10n.skip();
            enabled = true;
            break;
        case OnboardingStep::fixture:
            title = l10n.addAFixture();
            text = m_hasFixtures ? l10n.greatNextCreateAScene() : l10n.fixturesAreVirtualLights();
            button = l10n.next();
            enabled = m_hasFixtures;
            break;
        case OnboardingStep::scene:
            title = l10n.createAScene();
            text = l10n.scenesRunEffectsOnYourFixtures();
            break;
        case OnboardingStep::addSceneFixture:
            title = l10n.addAFixture();
            text = l10n.addOneOrMoreFixtureToYourScene();
            break;
        case OnboardingStep::effectMix:
            title = l10n.selectAnEffectMix();
            text = l10n.nowAssignAnEffectMix();
            break;
        case OnboardingStep::activateScene:
            title = l10n.activateYourScene();
            text = l10n.pressThePlayButton();
            break;
        case OnboardingStep::enjoy:
            title = l10n.enjoyKelvora();
            text = l10n.youNowKnowTheBasics();
            enabled = true;
            break;
        }
        m_title->setText(title);
        m_text->setText(text);
        m_primary->setText(button);
        m_primary->setEnabled(enabled);
    }
    placeCard();
    raise();
}

void OnboardingOverlay::placeCard()
{
    const int height = m_card->layout()->hasHeightForWidth()
                           ? m_card->layout()->totalHeightForWidth(cardWidth)
                           : m_card->sizeHint().height();
    const QRect cardRect(width() - cardMargin - cardWidth,
                         this->height() - cardMargin - height,
                         cardWidth,
                         height);
    m_card->setGeometry(cardRect);
    // Only the card and its shadow take input; the page below stays usable.
    setMask(QRegion(cardRect.adjusted(-shadowBlur,
                                      -shadowBlur + shadowOffset,
                                      shadowBlur,
                                      shadowBlur + shadowOffset)));
    update();
}

void OnboardingOverlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCard();
}

void OnboardingOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(m_card->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);

    // A blur of 16 approximated by stacked rings whose opacity fades outwards.
    const QRectF shadow = card.translated(0, shadowOffset);
    painter.setPen(Qt::NoPen);
    const qreal layerAlpha = 0.54 / shadowBlur;
    for (int i = shadowBlur; i > 0; --i) {
        const qreal grow = i - shadowBlur / 2.0;
        QPainterPath path;
        path.addRoundedRect(shadow.adjusted(-grow, -grow, grow, grow),
                            cardRadius + std::max<qreal>(grow, 0),
                            cardRadius + std::max<qreal>(grow, 0));
        painter.setBrush(QColor::fromRgbF(0, 0, 0, layerAlpha));
        painter.drawPath(path);
    }

    QPainterPath outline;
    outline.addRoundedRect(card, cardRadius, cardRadius);
    painter.setBrush(AppTheme::backgroundColorL1());
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.24), 1));
    painter.drawPath(outline);
}
