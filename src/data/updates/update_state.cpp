/*
 * Builds UpdateState values through named constructors. Each one sets the kind and only the fields
 * that kind reads, and every other field keeps its default, such as zero bytes or false.
 * kindName() gives each kind's text, spelled as the enumerator.
 */
#include "data/updates/update_state.h"

#include <utility>

UpdateState UpdateState::available(const QString &version, bool mandatory)
{
    UpdateState state(Kind::available);
    state.m_version = version;
    state.m_mandatory = mandatory;
    return state;
}

// The two counts are stored as given; nothing checks that receivedBytes is at most totalBytes.
UpdateState UpdateState::downloading(qint64 receivedBytes, qint64 totalBytes)
{
    UpdateState state(Kind::downloading);
    state.m_receivedBytes = receivedBytes;
    state.m_totalBytes = totalBytes;
    return state;
}

UpdateState UpdateState::readyToInstall(bool cannotPostpone)
{
    UpdateState state(Kind::readyToInstall);
    state.m_cannotPostpone = cannotPostpone;
    return state;
}

UpdateState UpdateState::failed(std::shared_ptr<const UpdateError> error, UpdateProblemReport report)
{
    UpdateState state(Kind::failed);
    state.m_error = std::move(error);
    state.m_report = std::move(report);
    return state;
}

UpdateState UpdateState::freshInstallRequired(std::optional<QString> message, bool cannotPostpone)
{
    UpdateState state(Kind::freshInstallRequired);
    state.m_message = std::move(message);
    state.m_cannotPostpone = cannotPostpone;
    return state;
}

QString UpdateState::kindName(Kind kind)
{
    switch (kind) {
    case Kind::idle:
        return QStringLiteral("idle");
    case Kind::checking:
        return QStringLiteral("checking");
    case Kind::available:
        return QStringLiteral("available");
    case Kind::downloading:
        return QStringLiteral("downloading");
    case Kind::readyToInstall:
        return QStringLiteral("readyToInstall");
    case Kind::installing:
        return QStringLiteral("installing");
    case Kind::failed:
        return QStringLiteral("failed");
    case Kind::blockedBySupportPolicy:
        return QStringLiteral("blockedBySupportPolicy");
    case Kind::freshInstallRequired:
        return QStringLiteral("freshInstallRequired");
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer, since
    // every named kind returns inside the switch.
    return QStringLiteral("unknown");
}
