#pragma once

#include "app_services/onboarding_step.h"
#include "data/settings_tab.h"
#include "onboarding_engine_reads.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

class QWidget;

// What the user has set up so far; the texts of the early steps change with it.
struct OnboardingProgress
{
    bool hasFixtureDevices = false;
    bool hasFixtures = false;
    bool hasAudioDevice = false;

    friend bool operator==(const OnboardingProgress &, const OnboardingProgress &) = default;
};

// The tutorial's course, without its card: which step the user is at, the offer to continue a
// tutorial left at an earlier start, the poll of the engine's data that notices when a step is
// done, the page each step opens, and the step published for the pages to highlight.
class OnboardingTutorial final : public QObject
{
    Q_OBJECT

public:
    // `context` is where the pages are looked up from; the tutorial is its child.
    OnboardingTutorial(OnboardingEngineReads reads,
                       std::chrono::milliseconds interval,
                       QWidget *context);
    ~OnboardingTutorial() override;

    // The stored tutorial state: `dismissed` none while it has not been read.
    void setState(std::optional<bool> dismissed, std::optional<QString> savedStage);
    void setOnDismiss(std::function<void()> onDismiss) { m_onDismiss = std::move(onDismiss); }
    void setOnSaveStage(std::function<void(const QString &)> onSaveStage)
    {
        m_onSaveStage = std::move(onSaveStage);
    }

    std::optional<OnboardingStep> step() const { return m_step; }
    std::optional<OnboardingStep> pendingStep() const { return m_pendingStep; }
    const OnboardingProgress &progress() const { return m_progress; }
    bool isPolling() const { return m_pollTimer.isActive(); }
    // A card is due: the offer to continue, or a step, while the tutorial is not dismissed.
    bool hasCard() const;
    // Whether the card's main button does something now; it is shown disabled otherwise.
    bool canGoOn() const;

    // One tick of the poll: reads the engine and advances the step. Dropped while one runs.
    QCoro::Task<> refresh();
    // The card's main button: continue, go on to the next step, or finish at the end.
    void goOn();
    // Ends the tutorial for good.
    void finish();

signals:
    // What the card shows has changed.
    void changed();

private:
    void start();
    // A step card is up and polled: not finished, not offering a saved step, not dismissed.
    bool isRunning() const;
    std::optional<OnboardingStep> savedStep() const;
    QCoro::Task<std::optional<Scene>> loadFollowedScene(QList<SceneItem> scenes);
    void setStep(std::optional<OnboardingStep> step);
    void handleStateChanged();
    // The step the main button goes on to from the steps the user leaves by it.
    std::optional<OnboardingStep> buttonStep() const;
    QCoro::Task<> continueOnboarding();
    QCoro::Task<> goToStepPage(OnboardingStep step);
    QCoro::Task<> goToSettings(SettingsTab tab);
    QCoro::Task<> goToScenes();
    QCoro::Task<> startStep(OnboardingStep step);

    OnboardingEngineReads m_reads;
    QWidget *m_context;
    std::optional<bool> m_dismissed;
    std::optional<QString> m_savedStage;
    std::function<void()> m_onDismiss;
    std::function<void(const QString &)> m_onSaveStage;

    std::optional<OnboardingStep> m_step;
    std::optional<OnboardingStep> m_pendingStep;
    bool m_savedStepChecked = false;
    OnboardingProgress m_progress;
    std::optional<qint64> m_followedSceneId;
    bool m_finished = false;
    bool m_refreshing = false;
    QTimer m_pollTimer;
};
