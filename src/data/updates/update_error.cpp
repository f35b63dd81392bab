/*
 * Builds update errors and turns any caught exception into a shared UpdateError for the failed
 * state and the futures. Both constructors also hand the message to std::runtime_error, so what()
 * reads the same text. from() copies an UpdateError as it is, while any other exception becomes a
 * plain error made from describe().
 */
#include "data/updates/update_error.h"

#include <utility>

UpdateError::UpdateError(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{}

UpdateError::UpdateError(const QString &code, const QString &message, std::optional<QString> details)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_code(code)
    , m_details(std::move(details))
{}

std::shared_ptr<const UpdateError> UpdateError::make(const QString &message)
{
    return std::make_shared<const UpdateError>(message);
}

std::shared_ptr<const UpdateError> UpdateError::from(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const UpdateError &e) {
        // The copy keeps the code and details, so a platform error stays one.
        return std::make_shared<const UpdateError>(e);
    } catch (...) {
        // Anything else carries only its text and no code.
        return make(describe(error));
    }
}

QString UpdateError::describe(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromStdString(e.what());
    } catch (...) {
        // A thrown value that is no std::exception has no text to give.
        return QStringLiteral("an unknown error");
    }
}

std::shared_ptr<const UpdateError> UpdateError::platform(const QString &code,
                                                         const QString &message,
                                                         std::optional<QString> details)
{
    // Setting the code is what makes isPlatformError() true.
    return std::make_shared<const UpdateError>(code, message, std::move(details));
}
