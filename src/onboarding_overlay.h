#pragma once

#include "app_services/onboarding_step.h"
#include "data/settings_tab.h"
#include "onboarding_engine_reads.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class AppButton;
class AppIconButton;
class AppTooltip;
class QLabel;

// The tutorial card in the bottom-right corner of the page area. It walks a new user through
// the set-up, opens the page where each step is done and watches the engine's data to notice
// when the user has done it. It covers the whole page area but takes input only on the card.
class OnboardingOverlay final : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds pollInterval{1000};
    static constexpr int cardWidth = 340;
    static constexpr int cardMargin = 20;

    explicit OnboardingOverlay(QWidget *parent = nullptr);
    OnboardingOverlay(OnboardingEngineReads reads,
                      std::chrono::milliseconds interval,
                      QWidget *parent = nullptr);
    ~OnboardingOverlay() override;

    // The stored tutorial state: `dismissed` none while it has not been read.
    void setState(std::optional<bool> dismissed, std::optional<QString> savedStage);
    void setOnDismiss(std::function<void()> onDismiss) { m_onDismiss = std::move(onDismiss); }
    void setOnSaveStage(std::function<void(const QString &)> onSaveStage)
    {
        m_onSaveStage = std::move(onSaveStage);
    }

    std::optional<OnboardingStep> step() const { return m_step; }
    std::optional<OnboardingStep> pendingStep() const { return m_pendingStep; }
    bool isPolling() const { return m_pollTimer.isActive(); }

    // The card while one is shown, else null; its parts for the tests.
    QWidget *card() const;
    QLabel *titleLabel() const { return m_title; }
    QLabel *textLabel() const { return m_text; }
    AppButton *primaryButton() const { return m_primary; }
    AppButton *dismissButton() const { return m_dismiss; }
    AppIconButton *closeButton() const { return m_close; }

    // One tick of the poll: reads the engine and advances the step. Dropped while one runs.
    QCoro::Task<> refresh();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void start();
    // A step card is up and polled: not finished, not offering a saved step, not dismissed.
    bool isRunning() const;
    std::optional<OnboardingStep> savedStep() const;
    QCoro::Task<std::optional<Scene>> loadFollowedScene(QList<SceneItem> scenes);
    void setStep(std::optional<OnboardingStep> step);
    void handleStateChanged();
    QCoro::Task<> continueOnboarding();
    QCoro::Task<> goToStepPage(OnboardingStep step);
    QCoro::Task<> goToSettings(SettingsTab tab);
    QCoro::Task<> goToScenes();
    QCoro::Task<> startStep(OnboardingStep step);
    void runPrimaryAction();
    void finish();
    void rebuild();
    void placeCard();

    OnboardingEngineReads m_reads;
    std::optional<bool> m_dismissed;
    std::optional<QString> m_savedStage;
    std::function<void()> m_onDismiss;
    std::function<void(const QString &)> m_onSaveStage;

    std::optional<OnboardingStep> m_step;
    std::optional<OnboardingStep> m_pendingStep;
    bool m_savedStepChecked = false;
    bool m_hasFixtureDevices = false;
    bool m_hasFixtures = false;
    bool m_hasAudioDevice = false;
    std::optional<qint64> m_followedSceneId;
    bool m_finished = false;
    bool m_refreshing = false;
    QTimer m_pollTimer;

    QWidget *m_card = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_text = nullptr;
    AppIconButton *m_close = nullptr;
    AppTooltip *m_closeTooltip = nullptr;
    AppButton *m_dismiss = nullptr;
    QWidget *m_gap = nullptr;
    AppButton *m_primary = nullptr;
};
