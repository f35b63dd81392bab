/*
 * Checks an effect's source in one pass, character by character, keeping the current line and a
 * stack of open brackets with the line each was opened on. Line comments and nested block comments
 * are skipped. The first unclosed comment, unexpected closer or mismatched pair returns a compile
 * error right away, with the effect's id, a message and the lines concerned. Any brackets still
 * open at the end are reported together.
 */
#include "modules/bracket_check.h"

#include <QStringList>

#include <cstdint>
#include <vector>

namespace quor::engine::effect {

namespace {

struct OpenBracket
{
    char bracket;
    std::int32_t line;
};

char partner(char closing)
{
    // Only closers are passed in, so anything that is neither ')' nor ']' must be '}'.
    return closing == ')' ? '(' : closing == ']' ? '[' : '{';
}

QString quoted(char c)
{
    return QStringLiteral("'%1'").arg(QLatin1Char(c));
}

QString linesText(const std::vector<std::int32_t> &lines)
{
    QStringList texts;
    for (std::int32_t line : lines)
        texts.append(QString::number(line));
    return texts.join(QStringLiteral(", "));
}

} // namespace

std::optional<EffectError_CompileError> bracketCheck(const Effect &effect)
{
    const std::string &source = effect.source;
    const auto failure = [&effect](const QString &message, std::vector<std::int32_t> lines) {
        return EffectError_CompileError{effect.id, message.toStdString(), std::move(lines)};
    };
    std::vector<OpenBracket> open;
    std::int32_t line = 1;
    std::size_t i = 0;
    while (i < source.size()) {
        const char c = source[i];
        // At the last character next is '\0', so a trailing '/' starts no comment.
        const char next = i + 1 < source.size() ? source[i + 1] : '\0';
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == '/' && next == '/') {
            // Stops at the newline without consuming it, so the next pass of the outer loop counts
            // the line.
            while (i < source.size() && source[i] != '\n')
                ++i;
        } else if (c == '/' && next == '*') {
            // Block comments nest.
            const std::int32_t startLine = line;
            int depth = 1;
            i += 2;
            while (i < source.size() && depth > 0) {
                // The newline is counted before the markers are tested. Near the end, compare
                // takes fewer than two characters and matches neither marker.
                if (source[i] == '\n')
                    ++line;
                if (source.compare(i, 2, "*/") == 0) {
                    --depth;
                    i += 2;
                } else if (source.compare(i, 2, "/*") == 0) {
                    ++depth;
                    i += 2;
                } else {
                    ++i;
                }
            }
            if (depth > 0)
                return failure(
                    QStringLiteral("comment opened on line %1 is not closed").arg(startLine),
                    {startLine});
        } else if (c == '(' || c == '[' || c == '{') {
            open.push_back({c, line});
            ++i;
        } else if (c == ')' || c == ']' || c == '}') {
            if (open.empty())
                return failure(QStringLiteral("unexpected %1 on line %2").arg(quoted(c)).arg(line),
                               {line});
            const OpenBracket last = open.back();
            if (last.bracket != partner(c)) {
                return failure(QStringLiteral("%1 opened on line %2 is closed by %3 on line %4")
                                   .arg(quoted(last.bracket))
                                   .arg(last.line)
                                   .arg(quoted(c))
                                   .arg(line),
                               last.line == line ? std::vector{line}
                                                 : std::vector{last.line, line});
            }
            open.pop_back();
            ++i;
        } else {
            ++i;
        }
    }
    if (open.empty())
        return std::nullopt;
    std::vector<std::int32_t> lines;
    for (const OpenBracket &bracket : open) {
        if (lines.empty() || lines.back() != bracket.line)
            lines.push_back(bracket.line);
    }
    // A single open bracket is named with its character; several are named only by their lines.
    if (open.size() == 1) {
        return failure(QStringLiteral("%1 opened on line %2 is never closed")
                           .arg(quoted(open.front().bracket))
                           .arg(open.front().line),
                       lines);
    }
    return failure(
        QStringLiteral("brackets opened on lines %1 are never closed").arg(linesText(lines)),
        lines);
}

} // namespace quor::engine::effect
