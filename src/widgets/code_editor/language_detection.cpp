/*
 * Chooses a language for a text by tokenising every line with each registered grammar and keeping
 * the grammar with the highest relevance total. Each line's end state is carried into the next
 * line, so block comments and template strings that span lines are followed. The limits are
 * checked for each language before that language tokenises the text.
 */
#include "widgets/code_editor/language_detection.h"

namespace {

QList<TokenizedLine> tokenizeAll(const CodeGrammar &grammar, const QStringList &lines, int &score)
{
    QList<TokenizedLine> result;
    result.reserve(lines.size());
    int state = 0;
    score = 0;
    for (const QString &line : lines) {
        result.append(tokenizeLine(grammar, line, state));
        state = result.last().endState;
        score += result.last().relevance;
    }
    return result;
}

} // namespace

bool exceedsLimits(const QStringList &lines, const CodeLanguage &language)
{
    qsizetype before = 0;
    for (const QString &line : lines) {
        // The size check looks only at the text before the current line; for example, with maxSize
        // 10, lines of 10 and 3 characters pass at the first line (0 before) and fail at the
        // second (11 before).
        if (line.size() > language.maxLineLength || before > language.maxSize)
            return true;
        before += line.size() + 1;
    }
    return false;
}

HighlightedText highlightText(const QString &text, const QList<CodeLanguage> &languages)
{
    HighlightedText result;
    result.lines = text.split(QLatin1Char('\n'));
    // Starts below any possible score, so the first language is kept even at 0. Because only a
    // strictly higher score replaces the best, a tie keeps the earlier language.
    int best = -1;
    for (const CodeLanguage &language : languages) {
        if (exceedsLimits(result.lines, language))
            return {QString(), result.lines, {}};
        int score = 0;
        QList<TokenizedLine> tokens = tokenizeAll(*language.grammar, result.lines, score);
        if (score > best) {
            best = score;
            result.language = language.key;
            result.tokens = std::move(tokens);
        }
    }
    return result;
}
