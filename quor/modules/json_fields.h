#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace quor::engine {

// Reads one object of a JSON document that the engine stored or that a user chose to import.
// A member that is missing or of the wrong kind throws OperationError naming its place, for
// example "parameters[2].min is not a number", so a damaged file is reported, never half read.
class JsonFields final
{
public:
    // `path` names the object in messages; empty for the document itself.
    JsonFields(const QJsonValue &value, QString path);

    // A member of any kind; throws when it is missing.
    QJsonValue value(const QString &key) const;
    QString text(const QString &key) const;
    // Absent or null gives none.
    std::optional<QString> optionalText(const QString &key) const;
    double number(const QString &key) const;
    std::optional<double> optionalNumber(const QString &key) const;
    qint64 integer(const QString &key) const;
    // Absent or null gives none.
    std::optional<qint64> optionalInteger(const QString &key) const;
    bool boolean(const QString &key) const;
    JsonFields object(const QString &key) const;
    QJsonArray array(const QString &key) const;

    // The place of a member, or of an element of an array member.
    QString place(const QString &key) const;
    static QString place(const QString &arrayPlace, qsizetype index);

    [[noreturn]] static void fail(const QString &place, const QString &problem);

private:
    QJsonObject m_object;
    QString m_path;
};

// A whole number held by a JSON value, or none when it holds anything else.
std::optional<qint64> wholeNumber(const QJsonValue &value);

} // namespace quor::engine
