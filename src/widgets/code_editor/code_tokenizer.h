#pragma once

#include "widgets/code_editor/code_grammar.h"

#include <QLatin1StringView>
#include <QList>
#include <QStringView>

enum class TokenClass : quint8 { comment, keyword, type, builtIn, literal, number, string, meta };

// The highlight class a token is styled by in a theme.
QLatin1StringView highlightClassName(TokenClass tokenClass);

struct CodeToken
{
    qsizetype start;
    qsizetype length;
    TokenClass tokenClass;

    bool operator==(const CodeToken &other) const = default;
};

// One line's tokens, the state the next line starts in, and how much the line looked like the
// grammar's language (one point per known word or directive).
struct TokenizedLine
{
    QList<CodeToken> tokens;
    int endState = 0;
    int relevance = 0;
};

// Tokenises one line that starts in `state`: 0 in code, above 0 inside that many nested block
// comments, -1 inside a multi-line template string.
TokenizedLine tokenizeLine(const CodeGrammar &grammar, QStringView line, int state);
