#pragma once

#include "data/updates/update_error.h"

#include <memory>

// The outcome of one update check that the user asked for.
class ManualCheckResult final
{
public:
    enum class Kind {
        upToDate,
        available,
        blockedBySupportPolicy,
        freshInstallRequired,
        failed,
    };

    // Every completed check makes a new result, so a notifier that holds the last one announces
    // each check, a second "up to date" included.
    static std::shared_ptr<const ManualCheckResult> make(
        Kind kind, std::shared_ptr<const UpdateError> error = {});

    Kind kind() const { return m_kind; }
    // Failed only.
    const std::shared_ptr<const UpdateError> &error() const { return m_error; }

    ManualCheckResult(Kind kind, std::shared_ptr<const UpdateError> error);

private:
    Kind m_kind;
    std::shared_ptr<const UpdateError> m_error;
};
