#pragma once

#include <QString>

// Which button closed an alert.
enum class AppAlertResult {
    cancel,
    primary,
    secondary,
};

QString name(AppAlertResult result);
// "AppAlertResult." followed by the name.
QString toString(AppAlertResult result);
