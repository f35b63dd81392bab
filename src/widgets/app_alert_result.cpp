/*
 * Maps each alert result to its lower-case name, and prefixes that name with the enum's name; a
 * value outside the three cases gets a null QString.
 */
#include "widgets/app_alert_result.h"

QString name(AppAlertResult result)
{
    switch (result) {
    case AppAlertResult::cancel:
        return QStringLiteral("cancel");
    case AppAlertResult::primary:
        return QStringLiteral("primary");
    case AppAlertResult::secondary:
        return QStringLiteral("secondary");
    }
    return QString();
}

QString toString(AppAlertResult result)
{
    return QStringLiteral("AppAlertResult.") + name(result);
}
