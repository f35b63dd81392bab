/*
 * Builds the walk's steps that open each settings tab in turn, one step per tab named "settings-"
 * plus the tab's name. Each step clicks the settings entry and then the tab's label. Labels come
 * from functions called only when the step runs, so they use the texts in force at that moment.
 */
#include "l10n/app_localizations.h"
#include "walk_steps.h"
#include "walk_user.h"

namespace {

void settingsStepsOpen(WalkUser &user, const QString &tabLabel)
{
    user.clickText(AppLocalizations::of().setting(2));
    user.clickText(tabLabel);
}

WalkStep settingsStepsTab(const QString &name, QString (*label)())
{
    return {QStringLiteral("settings-") + name, [label](WalkUser &user) {
                settingsStepsOpen(user, label());
            }};
}

} // namespace

QList<WalkStep> settingsSteps()
{
    return {
        settingsStepsTab(QStringLiteral("audio"), [] { return QStringLiteral("Audio"); }),
        settingsStepsTab(QStringLiteral("fixtures"),
                         [] { return AppLocalizations::of().fixture(2); }),
        settingsStepsTab(QStringLiteral("devices"),
                         [] { return AppLocalizations::of().device(2); }),
        settingsStepsTab(QStringLiteral("midi"), [] { return QStringLiteral("MIDI"); }),
        settingsStepsTab(QStringLiteral("about"),
                         [] {
                             // Only the "fr" locale gets the French label; any other locale gets
                             // the English one.
                             return AppLocalizations::of().localeName() == u"fr"
                                 ? QStringLiteral("À propos")
                                 : QStringLiteral("About");
                         }),
    };
}
