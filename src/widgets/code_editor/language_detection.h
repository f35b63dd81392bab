#pragma once

#include "widgets/code_editor/code_grammar.h"
#include "widgets/code_editor/code_tokenizer.h"

#include <QList>
#include <QString>
#include <QStringList>

// A whole text tokenised in the language that fits it best.
struct HighlightedText
{
    // Empty when the text is shown plain: no language registered, or the text past a limit.
    QString language;
    QStringList lines;
    QList<TokenizedLine> tokens;
};

// Whether a text is past a language's limits: a line longer than the maximum line length, or
// the text before a line already longer than the maximum size.
bool exceedsLimits(const QStringList &lines, const CodeLanguage &language);

// Tokenises the text with every language and keeps the one whose words it uses most (the
// first registered on a tie). Pure, so that it can run off the UI thread.
HighlightedText highlightText(const QString &text, const QList<CodeLanguage> &languages);
