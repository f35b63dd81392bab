/*
 * Drives the tutorial's steps. start() first offers a saved stage as a pending step; otherwise it
 * runs a timer whose ticks call refresh(). refresh() reads the engine, builds a snapshot of the
 * followed scene and advances the scene steps. goOn(), from the card's button, resumes the pending
 * step, finishes at enjoy, or moves the earlier steps on and opens their page. Each change of
 * step, progress or offer is announced with changed().
 */
#include "onboarding_tutorial.h"

#include "app_rail.h"
#include "core/detached_task.h"
#include "core/future_result.h"
#include "core/logging/logger.h"
#include "data/edited_scene.h"
#include "data/settings_request.h"
#include "onboarding_snapshot.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace {

const Logger &onboardingLog()
{
    return Logger::get(QStringLiteral("kelvora.onboarding"));
}

} // namespace

OnboardingTutorial::OnboardingTutorial(OnboardingEngineReads reads,
                                       std::chrono::milliseconds interval,
                                       QWidget *context)
    : QObject(context)
    , m_reads(std::move(reads))
    , m_context(context)
{
    m_pollTimer.setInterval(interval);
    connect(&m_pollTimer, &QTimer::timeout, this, [this] { refresh(); });
    // An edit of the edited scene re-reads the engine at once instead of at the next tick.
    connect(&editedScene(),
            &ValueNotifierBase::valueChanged,
            this,
            &OnboardingTutorial::handleStateChanged);
    start();
}

OnboardingTutorial::~OnboardingTutorial() = default;

void OnboardingTutorial::setState(std::optional<bool> dismissed, std::optional<QString> savedStage)
{
    // Only a change of the dismissed flag announces and restarts; a new saved stage alone is
    // stored for the first start() that passes the check.
    const bool dismissedChanged = dismissed != m_dismissed;
    m_dismissed = dismissed;
    m_savedStage = std::move(savedStage);
    if (dismissedChanged) {
        emit changed();
        start();
    }
}

bool OnboardingTutorial::hasCard() const
{
    // An unknown dismissed flag is not false, so no card shows until the flag is known to be
    // false.
    return m_dismissed == false && (m_pendingStep || m_step);
}

void OnboardingTutorial::start()
{
    if (!m_finished && m_dismissed == false) {
        // The saved stage is read once; if it names a step, polling waits until
        // continueOnboarding() clears the pending step and calls start() again.
        if (!m_savedStepChecked) {
            m_savedStepChecked = true;
            m_pendingStep = savedStep();
            if (m_pendingStep) {
                emit changed();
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

std::optional<OnboardingStep> OnboardingTutorial::savedStep() const
{
    if (!m_savedStage)
        return std::nullopt;
    return onboardingStepNamed(*m_savedStage);
}

bool OnboardingTutorial::isRunning() const
{
    return !m_finished && !m_pendingStep && m_dismissed == false;
}

QCoro::Task<> OnboardingTutorial::refresh()
{
    // m_refreshing keeps overlapping ticks from running two reads at once.
    if (m_refreshing || !isRunning())
        co_return;
    m_refreshing = true;
    // Detects the tutorial being destroyed during an await; after that no member may be touched.
    QPointer<OnboardingTutorial> self(this);
    // A local copy, so later awaits do not reach the read functions through this.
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
        onboardingLog().fine(QStringLiteral("A tutorial refresh failed"),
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
    // The first refresh starts from welcome; later ones resume from the current step, which only
    // scene steps leave here.
    setStep(advanceOnboardingStep(m_step.value_or(OnboardingStep::welcome), snapshot));

    const OnboardingProgress progress{.hasFixtureDevices = !devices.isEmpty(),
                                      .hasFixtures = !fixtures.isEmpty(),
                                      .hasAudioDevice = !audioId.isEmpty()};
    // Progress drives the card's texts and buttonStep(); changed() fires only when a flag differs.
    if (progress != m_progress) {
        m_progress = progress;
        emit changed();
    }
}

QCoro::Task<std::optional<Scene>> OnboardingTutorial::loadFollowedScene(QList<SceneItem> scenes)
{
    const std::optional<Scene> edited = editedScene().value();
    // The edited scene wins, else the one followed last time. If that is no longer listed, the
    // highest listed id is followed: ids 3, 9, 5 give 9, and an empty list gives none.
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

void OnboardingTutorial::setStep(std::optional<OnboardingStep> step)
{
    // The shared current step is written even when unchanged, before the equality check.
    currentOnboardingStep().setValue(step);
    if (step == m_step)
        return;
    // A new step is saved by name through m_onSaveStage; clearing the step saves nothing.
    if (step && m_onSaveStage)
        m_onSaveStage(QString(name(*step)));
    m_step = step;
    emit changed();
}

void OnboardingTutorial::handleStateChanged()
{
    emit changed();
    refresh();
}

QCoro::Task<> OnboardingTutorial::continueOnboarding()
{
    if (!m_pendingStep)
        co_return;
    const OnboardingStep step = *m_pendingStep;
    // The offer is cleared and announced before the step is set, so the card switches from the
    // offer to the step.
    m_pendingStep.reset();
    emit changed();
    setStep(step);
    start();
    co_await goToStepPage(step);
}

QCoro::Task<> OnboardingTutorial::goToStepPage(OnboardingStep step)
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

QCoro::Task<> OnboardingTutorial::goToSettings(SettingsTab tab)
{
    // The tab is published before the rail switches, so the settings page can open on it.
    settingsRequest().setValue(SettingsRequest(tab));
    co_await AppRail::of(m_context)->selectDestinationById(QStringLiteral("settings"));
}

QCoro::Task<> OnboardingTutorial::goToScenes()
{
    co_await AppRail::of(m_context)->selectDestinationById(QStringLiteral("scenes"));
}

QCoro::Task<> OnboardingTutorial::startStep(OnboardingStep step)
{
    setStep(step);
    co_await goToStepPage(step);
}

// The first three steps always lead on, fixture leads on only once a fixture exists, and scene
// steps move only through refresh().
std::optional<OnboardingStep> OnboardingTutorial::buttonStep() const
{
    if (!m_step)
        return std::nullopt;
    switch (*m_step) {
    case OnboardingStep::welcome:
        return OnboardingStep::audio;
    case OnboardingStep::audio:
        return OnboardingStep::fixtureDevice;
    case OnboardingStep::fixtureDevice:
        return OnboardingStep::fixture;
    case OnboardingStep::fixture:
        if (m_progress.hasFixtures)
            return OnboardingStep::scene;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

bool OnboardingTutorial::canGoOn() const
{
    // The button works on the offer, at enjoy (to finish), or when buttonStep() gives a step.
    return m_pendingStep || m_step == OnboardingStep::enjoy || buttonStep();
}

void OnboardingTutorial::goOn()
{
    const auto run = [](QCoro::Task<> task) {
        runDetached(std::move(task),
                    onboardingLog(),
                    QStringLiteral("The tutorial could not open its page"));
    };
    if (m_pendingStep)
        run(continueOnboarding());
    else if (m_step == OnboardingStep::enjoy)
        finish();
    else if (const std::optional<OnboardingStep> next = buttonStep())
        run(startStep(*next));
}

void OnboardingTutorial::finish()
{
    // A second finish() does nothing, so m_onDismiss runs at most once.
    if (m_finished)
        return;
    m_finished = true;
    m_pollTimer.stop();
    m_pendingStep.reset();
    emit changed();
    // Clearing the step also clears the shared current step before m_onDismiss, when set, is
    // called.
    setStep(std::nullopt);
    if (m_onDismiss)
        m_onDismiss();
}
