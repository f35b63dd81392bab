#pragma once

#include "app_engine_calls.h"
#include "home.h"
#include "startup_failure.h"
#include "widgets/app_progress_ring.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <optional>

// The root view. It starts the engine and reads the stored window size and tutorial progress,
// all three at once; until the engine is initialised it shows a progress ring, then the shell:
// the providers every page reaches (lifecycle, navigation, signal history, events, menu,
// status) around the home page. It stores the window size after the user resizes the window.
class App final : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds saveDelay{500};

    explicit App(QWidget *parent = nullptr);
    // `delay`: how long the window keeps one size before that size is stored.
    App(AppEngineCalls calls, std::chrono::milliseconds delay, QWidget *parent = nullptr);
    // Asks the engine to shut down, without waiting for it.
    ~App() override;

    bool engineReady() const { return m_engineReady; }
    const std::optional<UIConfig> &uiConfig() const { return m_uiConfig; }
    const std::optional<OnboardingState> &onboardingState() const { return m_onboardingState; }
    bool isSavePending() const { return m_saveTimer.isActive(); }

    // Each is null except in its own phase: the ring while the engine starts, the shell and its
    // home page once it runs, the failure when it cannot start.
    AppProgressRing *progressRing() const { return m_progressRing; }
    QWidget *shell() const { return m_shell; }
    Home *home() const { return m_home; }
    StartupFailure *failure() const { return m_failure; }

    // Records that the tutorial reached `stage`, at once here and then in the engine.
    QCoro::Task<> saveOnboardingStage(std::optional<QString> stage);
    // Records that the tutorial was dismissed, at once here and then in the engine.
    QCoro::Task<> dismissOnboarding();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<> readUIConfig();
    QCoro::Task<> readOnboardingState();
    QCoro::Task<> initializeEngine();
    QCoro::Task<> writeWindowSize(QSize size);
    QCoro::Task<> writeOnboardingState(OnboardingState state);

    void saveWindowSize(QSize size);
    void setOnboardingState(const OnboardingState &state);
    void setContent(QWidget *content);
    void buildShell();

    AppEngineCalls m_calls;
    bool m_engineReady = false;
    std::optional<UIConfig> m_uiConfig;
    std::optional<OnboardingState> m_onboardingState;
    QTimer m_saveTimer;
    QSize m_pendingSize;

    QPointer<QWidget> m_content;
    QPointer<AppProgressRing> m_progressRing;
    QPointer<QWidget> m_shell;
    QPointer<Home> m_home;
    QPointer<StartupFailure> m_failure;
};
