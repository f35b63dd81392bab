#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

// What the update client knew when something went wrong, for the failure log, the recovery
// marker and a support request. Its text leaves out everything that could be secret: addresses
// lose their user name, password, path and query, and the home folder reads "~".
class UpdateProblemReport final
{
public:
    struct Contents
    {
        QDateTime generatedAt{};
        QString clientVersion{};
        QString appVersion{};
        QString platform{};
        QString channel{};
        QUrl feedAddress{};
        QString state{};
        QString offeredVersion{};
        QString error{};
        // The client's recent steps, oldest first, each with its time.
        QStringList steps{};
        // The report handed over before a restart, for a failure found after it.
        QString previousReport{};
    };

    UpdateProblemReport() = default;
    explicit UpdateProblemReport(Contents contents);

    const Contents &contents() const { return m_contents; }

    // Several lines, each ending with a line feed.
    QString toPlainText() const;

    // The text with addresses reduced and the home folder replaced.
    static QString redact(const QString &text);

private:
    Contents m_contents;
};
