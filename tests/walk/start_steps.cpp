#include "app.h"
#include "onboarding_card.h"
#include "walk_steps.h"
#include "walk_user.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_release_notes_dialog.h"

#include <QMainWindow>
#include <QTest>

#include <stdexcept>

namespace {

App *startStepsApp(const WalkUser &user)
{
    auto *app = qobject_cast<App *>(user.window()->centralWidget());
    if (!app)
        throw std::runtime_error("the main window does not hold the application");
    return app;
}

// The window shown with the shell in it and what a first start shows over it: the release notes
// and the tutorial's card.
void startStepsShown(WalkUser &user)
{
    user.waitUntil(QStringLiteral("the main window"), [&] {
        return user.window()->isVisible() && startStepsApp(user)->engineReady();
    });
    if (!QTest::qWaitForWindowExposed(user.window()))
        throw std::runtime_error("the main window was never exposed");
    user.waitFor<AppReleaseNotesDialog>(QStringLiteral("the release notes"));
    user.waitFor<OnboardingCard>(QStringLiteral("the tutorial's card"));
    user.settle();
}

// A first start tells what the installed release brings; the user reads it and closes it.
void startStepsReleaseNotes(WalkUser &user)
{
    auto *dialog = user.waitFor<AppReleaseNotesDialog>(QStringLiteral("the release notes"));
    user.clickText(QStringLiteral("OK"), dialog);
    user.waitForNoDialog();
}

// Closes the tutorial's card as a user who does not want it does.
void startStepsDismissTutorial(WalkUser &user)
{
    auto *card = user.waitFor<OnboardingCard>(QStringLiteral("the tutorial's card"));
    user.click(card->closeButton());
    user.waitUntil(QStringLiteral("the tutorial's card to go"),
                   [card] { return !card->isVisible(); });
}

} // namespace

QList<WalkStep> startSteps()
{
    return {
        {QStringLiteral("start"), &startStepsShown},
        {QStringLiteral("release-notes"), &startStepsReleaseNotes},
    };
}

QList<WalkStep> dismissTutorialSteps()
{
    return {{QStringLiteral("dismiss-tutorial"), &startStepsDismissTutorial}};
}
