#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class AppRail;
class OnboardingOverlay;

// The shell's home page: the navigation rail with the Scenes, Library and Settings
// destinations. It holds the tutorial progress the root view hands it, for the tutorial drawn
// over its pages: none while the progress has not been read.
class Home final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double railColumnWidth = 82;

    explicit Home(QWidget *parent = nullptr);

    AppRail *rail() const { return m_rail; }
    OnboardingOverlay *onboardingOverlay() const { return m_onboarding; }

    std::optional<bool> dismissed() const { return m_dismissed; }
    const std::optional<QString> &stage() const { return m_stage; }
    void setOnboarding(std::optional<bool> dismissed, std::optional<QString> stage);
    // Where the tutorial stores its end and the stage it reached.
    void setOnboardingCallbacks(std::function<void()> onDismiss,
                                std::function<void(const QString &)> onSaveStage);

signals:
    void onboardingChanged();

private:
    void retranslate();

    AppRail *m_rail = nullptr;
    OnboardingOverlay *m_onboarding = nullptr;
    std::optional<bool> m_dismissed;
    std::optional<QString> m_stage;
};
