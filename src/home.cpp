/*
 * Builds the home page as a single rail that fills the widget. The constructor lists the three
 * destinations, each with a glyph, a label and a factory for its page, and hands them and the
 * onboarding overlay to the rail. setOnboarding() passes tutorial progress to the overlay's
 * tutorial and emits onboardingChanged only on a change. retranslate() relabels the rail on every
 * locale change.
 */
#include "home.h"

#include "app_rail.h"
#include "l10n/app_localizations.h"
#include "l10n/locale_notifier.h"
#include "onboarding_overlay.h"
#include "onboarding_tutorial.h"
#include "pages/library/library.h"
#include "pages/scenes/scenes.h"
#include "pages/settings/settings.h"

#include <QVBoxLayout>

namespace {

// Material icon glyphs of the three destinations.
constexpr char32_t landscapeIcon = 0xe3f7;
constexpr char32_t libraryBooksIcon = 0xe02f;
constexpr char32_t settingsInputComponentIcon = 0xe8c0;

// The enumerators are the items' positions in the list that the constructor builds, and
// retranslate() relabels by those positions, so reordering one means reordering the other.
enum Destination { scenesDestination, libraryDestination, settingsDestination };

} // namespace

Home::Home(QWidget *parent)
    : QWidget(parent)
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    QList<AppRailItem> items{
        {QStringLiteral("scenes"), landscapeIcon, l10n.scene(2), [] { return new Scenes; }},
        {std::nullopt, libraryBooksIcon, l10n.library(), [] { return new Library; }},
        {QStringLiteral("settings"),
         settingsInputComponentIcon,
         l10n.setting(2),
         [] { return new Settings; }},
    };
    m_onboarding = new OnboardingOverlay;
    m_rail = new AppRail(std::move(items), railColumnWidth, m_onboarding, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_rail);
    connect(&AppLocalizations::notifier(), &LocaleNotifier::localeChanged, this, &Home::retranslate);
}

void Home::setOnboarding(std::optional<bool> dismissed, std::optional<QString> stage)
{
    // The two values are compared as a pair, so setting the same pair again neither reaches the
    // tutorial nor emits onboardingChanged.
    if (dismissed == m_dismissed && stage == m_stage)
        return;
    m_dismissed = dismissed;
    m_stage = std::move(stage);
    m_onboarding->tutorial().setState(m_dismissed, m_stage);
    emit onboardingChanged();
}

void Home::setOnboardingCallbacks(std::function<void()> onDismiss,
                                  std::function<void(const QString &)> onSaveStage)
{
    m_onboarding->tutorial().setOnDismiss(std::move(onDismiss));
    m_onboarding->tutorial().setOnSaveStage(std::move(onSaveStage));
}

void Home::retranslate()
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    m_rail->setItemLabel(scenesDestination, l10n.scene(2));
    m_rail->setItemLabel(libraryDestination, l10n.library());
    m_rail->setItemLabel(settingsDestination, l10n.setting(2));
}
