#pragma once

#include <QString>

#include <cstdint>
#include <variant>
#include <vector>

namespace quor {

// Numeric data that arrives as one block rather than a list of numbers.
using TypedList = std::variant<std::vector<quint8>, std::vector<qint32>, std::vector<qint64>,
                               std::vector<quint64>, std::vector<float>, std::vector<double>>;

// A reply message as the user interface holds it: copied out of the engine's native message
// object at once, so the engine may free its object as soon as the post returns.
class WireValue final
{
public:
    using List = std::vector<WireValue>;
    using Storage = std::variant<std::monostate, bool, qint64, double, QString, List, TypedList>;

    WireValue() = default;
    WireValue(bool v) : m_storage(v) {}
    WireValue(int v) : m_storage(qint64{v}) {}
    WireValue(qint64 v) : m_storage(v) {}
    WireValue(double v) : m_storage(v) {}
    WireValue(QString v) : m_storage(std::move(v)) {}
    WireValue(const char *v) : m_storage(QString::fromUtf8(v)) {}
    WireValue(List v) : m_storage(std::move(v)) {}
    WireValue(TypedList v) : m_storage(std::move(v)) {}

    const Storage &storage() const { return m_storage; }
    bool isNull() const { return std::holds_alternative<std::monostate>(m_storage); }
    // The kind's name, for error messages.
    const char *kindName() const;

private:
    Storage m_storage;
};

} // namespace quor
