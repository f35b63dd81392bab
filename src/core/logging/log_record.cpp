/*
 * Turns a caught exception into a LogError that holds the demangled type name and the message. For
 * nested exceptions it also builds a chain of causes.
 */
#include "core/logging/log_record.h"

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace {

QString demangle(const std::type_info &type)
{
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    // Falls back to the mangled name when demangling fails.
    QString name = QString::fromUtf8(status == 0 && demangled ? demangled.get() : type.name());
    // std::throw_with_nested throws a library type derived from the one the code threw; name
    // the latter.
    const QString wrapper = QStringLiteral("std::_Nested_exception<");
    // For example, "std::_Nested_exception<MyError>" becomes "MyError".
    if (name.startsWith(wrapper) && name.endsWith(u'>'))
        name = name.mid(wrapper.size(), name.size() - wrapper.size() - 1).trimmed();
    return name;
}

} // namespace

LogError LogError::fromException(const std::exception &exception)
{
    LogError error{demangle(typeid(exception)), QString::fromUtf8(exception.what()), {}, {}};
    const auto *nested = dynamic_cast<const std::nested_exception *>(&exception);
    // Only an exception that carries a non-null nested pointer has a cause; all others stop here.
    if (!nested || !nested->nested_ptr())
        return error;
    try {
        std::rethrow_exception(nested->nested_ptr());
    } catch (const std::exception &cause) {
        // Recursive, so each deeper level of nesting adds one more link to the cause chain.
        error.cause = std::make_shared<const LogError>(fromException(cause));
    } catch (...) {
        // A cause not derived from std::exception keeps only its type name, or "unknown", and
        // empty text.
        const std::type_info *type = abi::__cxa_current_exception_type();
        error.cause = std::make_shared<const LogError>(
            LogError{type ? demangle(*type) : QStringLiteral("unknown"), QString(), {}, {}});
    }
    return error;
}
