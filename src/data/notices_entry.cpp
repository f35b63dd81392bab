/*
 * Parses plain notice text into paragraphs with indentation levels, measuring leading white space
 * in columns where a tab counts four spaces, and marks lone, deeply indented lines as centred
 * headings.
 */
#include "data/notices_entry.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int columnsPerLevel = 4;

// The columns the line's leading white space takes, and where its text starts.
std::pair<int, qsizetype> leadingColumns(const QString &line)
{
    int columns = 0;
    qsizetype index = 0;
    // Only spaces and tabs count: "\t  x" gives 6 columns with the text at index 3; any other
    // character ends the indentation.
    for (; index < line.size(); ++index) {
        if (line[index] == u' ')
            ++columns;
        else if (line[index] == u'\t')
            columns += columnsPerLevel;
        else
            break;
    }
    return {columns, index};
}

} // namespace

NoticesEntry::NoticesEntry(QStringList packages, QList<Paragraph> paragraphs)
    : m_packages(std::move(packages))
    , m_paragraphs(std::move(paragraphs))
{}

NoticesEntry NoticesEntry::fromText(QStringList packages, const QString &text)
{
    const QStringList lines
        = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    qsizetype widest = 0;
    for (const QString &line : lines)
        widest = std::max(widest, line.trimmed().size() + leadingColumns(line).first);

    QList<Paragraph> paragraphs;
    QStringList current;
    int firstColumns = 0;
    const auto finish = [&] {
        if (current.isEmpty())
            return;
        // With widest 60, a lone line indented 24 columns gives 72 > 60, a heading; one indented
        // 20 gives 60, not a heading, so level 20 / 4 = 5.
        const bool heading = current.size() == 1 && firstColumns * 3 > widest;
        paragraphs.append(
            {current.join(u' '), heading ? centeredLevel : firstColumns / columnsPerLevel});
        current.clear();
    };
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty()) {
            finish();
            continue;
        }
        if (current.isEmpty())
            firstColumns = leadingColumns(line).first;
        current.append(trimmed);
    }
    finish();
    return NoticesEntry(std::move(packages), std::move(paragraphs));
}
