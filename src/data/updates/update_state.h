#pragma once

#include "data/updates/update_error.h"
#include "data/updates/update_problem_report.h"

#include <QString>

#include <memory>
#include <optional>

// The update client's one current state and the data the application reads of it.
class UpdateState final
{
public:
    enum class Kind {
        // No update, or the offered version was skipped.
        idle,
        checking,
        available,
        downloading,
        readyToInstall,
        installing,
        failed,
        // The running version is no longer supported and the update must be downloaded.
        blockedBySupportPolicy,
        freshInstallRequired,
    };

    UpdateState() = default;

    static UpdateState idle() { return UpdateState(Kind::idle); }
    static UpdateState checking() { return UpdateState(Kind::checking); }
    static UpdateState available(const QString &version, bool mandatory);
    static UpdateState downloading(qint64 receivedBytes, qint64 totalBytes);
    static UpdateState readyToInstall(bool cannotPostpone);
    static UpdateState installing() { return UpdateState(Kind::installing); }
    static UpdateState failed(std::shared_ptr<const UpdateError> error, UpdateProblemReport report);
    static UpdateState blockedBySupportPolicy()
    {
        return UpdateState(Kind::blockedBySupportPolicy);
    }
    static UpdateState freshInstallRequired(std::optional<QString> message, bool cannotPostpone);

    Kind kind() const { return m_kind; }
    // "idle", "readyToInstall", ...
    static QString kindName(Kind kind);

    // Available: the release's version text and whether the update is mandatory.
    const QString &version() const { return m_version; }
    bool isMandatory() const { return m_mandatory; }
    // Downloading.
    qint64 receivedBytes() const { return m_receivedBytes; }
    qint64 totalBytes() const { return m_totalBytes; }
    // Ready to install and fresh install required: whether the user may not put it off (the
    // update is mandatory, or the running version is no longer supported).
    bool cannotPostpone() const { return m_cannotPostpone; }
    // Failed: compared by identity.
    const std::shared_ptr<const UpdateError> &error() const { return m_error; }
    const UpdateProblemReport &problemReport() const { return m_report; }
    // Fresh install required: the release's message for this case, if it has one.
    const std::optional<QString> &freshInstallMessage() const { return m_message; }

private:
    explicit UpdateState(Kind kind)
        : m_kind(kind)
    {}

    Kind m_kind = Kind::idle;
    QString m_version;
    bool m_mandatory = false;
    qint64 m_receivedBytes = 0;
    qint64 m_totalBytes = 0;
    bool m_cannotPostpone = false;
    std::shared_ptr<const UpdateError> m_error;
    UpdateProblemReport m_report;
    std::optional<QString> m_message;
};
