#pragma once

#include <QList>
#include <QSet>
#include <QString>

// The lexical rules of a C-like language, enough to colour it and to tell it from the others:
// its words by class, its comments, strings and the marks it puts before directives.
struct CodeGrammar final
{
    QString name;
    QSet<QString> keywords;
    QSet<QString> types;
    QSet<QString> builtIns;
    QSet<QString> literals;
    // Quote characters that open a string closed on the same line.
    QString quotes;
    // Backtick strings that run over several lines.
    bool templateStrings = false;
    // Block comments nest, as in the brace-style language "wgsl" is highlighted with.
    bool nestedComments = false;
    // A character that opens a directive running to the end of the line ('#' in GLSL).
    QChar directive;
    // A character that opens an attribute name ('@' in WGSL).
    QChar attribute;

    static const CodeGrammar &glsl();
    static const CodeGrammar &javascript();
    static const CodeGrammar &wgsl();
};

// A grammar registered under a language key, with the limits past which a text is shown plain.
struct CodeLanguage final
{
    QString key;
    const CodeGrammar *grammar;
    qsizetype maxSize = 4'194'304;
    qsizetype maxLineLength = 1'048'576;
};
