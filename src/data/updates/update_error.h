#pragma once

#include <QString>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

// Why an update step failed. The failed state holds one through a shared pointer: a new failure
// is a new object, while the same failure announced again is the same object. Failures of the
// installer hand-off are platform errors and also carry a code and details.
class UpdateError final : public std::runtime_error
{
public:
    explicit UpdateError(const QString &message);
    UpdateError(const QString &code, const QString &message, std::optional<QString> details);

    static std::shared_ptr<const UpdateError> make(const QString &message);
    // The failure as the state and the futures report it: the UpdateError itself, or one that
    // describes another exception.
    static std::shared_ptr<const UpdateError> from(const std::exception_ptr &error);
    // The message of any exception.
    static QString describe(const std::exception_ptr &error);
    static std::shared_ptr<const UpdateError> platform(const QString &code,
                                                       const QString &message,
                                                       std::optional<QString> details = {});

    // A check with no update feed to read: nothing to try again, so the application answers it
    // in words of its own rather than as a failure. The client fails with this message then.
    static inline const QString noFeedConfiguredMessage
        = QStringLiteral("No update feed is configured.");
    bool isNoFeedConfigured() const
    {
        return !isPlatformError() && m_message == noFeedConfiguredMessage;
    }
    // A feed setting that names no address the updater may use. A failure like any other, but one
    // that only the setting mends, so the application names it rather than asking to try again.
    static inline const QString invalidFeedAddressMessage
        = QStringLiteral("The update feed address is not valid: it must be an https address.");
    bool isInvalidFeedAddress() const
    {
        return !isPlatformError() && m_message == invalidFeedAddressMessage;
    }

    const QString &message() const { return m_message; }
    bool isPlatformError() const { return m_code.has_value(); }
    // Empty unless this is a platform error.
    QString code() const { return m_code.value_or(QString()); }
    const std::optional<QString> &details() const { return m_details; }

    // The text shown to the user and written to the failure log.
    QString toString() const { return m_message; }

private:
    QString m_message;
    std::optional<QString> m_code;
    std::optional<QString> m_details;
};
