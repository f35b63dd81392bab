#pragma once

#include "widgets/app_button.h"

#include <QFuture>
#include <QString>

#include <functional>

// One action button of an alert. The alert closes once the handler's future has completed
// (QtFuture::makeReadyFuture() for a handler with nothing to wait for); a failed or cancelled
// future leaves the alert open, and the failure is logged once, under `failureMessage` when the
// caller names what failed, else under the button's label.
struct AppAlertAction final
{
    QString label{};
    AppButtonStyle style = AppButtonStyle::primary;
    std::function<QFuture<void>()> handler{};
    QString failureMessage{};
};
