/*
 * Renders the report's contents as plain text: one labelled line per field, then the steps and any
 * earlier report, each indented by two spaces. Every free text goes through redact() first, while
 * the feed address goes through redactedAddress().
 */
#include "data/updates/update_problem_report.h"

#include "data/updates/update_address.h"

#include <QDir>

#include <utility>

UpdateProblemReport::UpdateProblemReport(Contents contents)
    : m_contents(std::move(contents))
{}

QString UpdateProblemReport::redact(const QString &text)
{
    // Addresses are reduced first, then the home folder: with home "/home/u", "/home/u/stage"
    // becomes "~/stage".
    QString result = redactAddresses(text);
    const QString home = QDir::homePath();
    // A home of "/" would turn every slash into "~", and an empty one would match everywhere, so
    // neither is replaced.
    if (home.size() > 1)
        result.replace(home, QStringLiteral("~"));
    return result;
}

QString UpdateProblemReport::toPlainText() const
{
    const auto orNone = [](const QString &value) {
        // Empty fields read "(none)", so a missing value is not mistaken for a blank line.
        return value.isEmpty() ? QStringLiteral("(none)") : redact(value);
    };
    const Contents &c = m_contents;
    QString text = QStringLiteral("Kelvora update problem report\n");
    text += QStringLiteral("Generated: ") + c.generatedAt.toUTC().toString(Qt::ISODateWithMs)
            + u'\n';
    text += QStringLiteral("Updater: ") + orNone(c.clientVersion) + u'\n';
    text += QStringLiteral("Application: ") + orNone(c.appVersion) + u'\n';
    text += QStringLiteral("Platform: ") + orNone(c.platform) + u'\n';
    text += QStringLiteral("Channel: ") + orNone(c.channel) + u'\n';
    // An empty or invalid address reads "(none)" here as well.
    text += QStringLiteral("Feed: ") + redactedAddress(c.feedAddress) + u'\n';
    text += QStringLiteral("State: ") + orNone(c.state) + u'\n';
    text += QStringLiteral("Offered version: ") + orNone(c.offeredVersion) + u'\n';
    text += QStringLiteral("Error: ") + orNone(c.error) + u'\n';
    text += QStringLiteral("Recent steps:\n");
    for (const QString &step : c.steps)
        text += QStringLiteral("  ") + redact(step) + u'\n';
    if (!c.previousReport.isEmpty()) {
        text += QStringLiteral("Report before the restart:\n");
        // Empty lines of the earlier report are dropped, and each line is indented and redacted
        // again.
        for (const QString &line : c.previousReport.split(u'\n', Qt::SkipEmptyParts))
            text += QStringLiteral("  ") + redact(line) + u'\n';
    }
    return text;
}
