/*
 * Tokenises one line at a time with a small scanner driven by a CodeGrammar. It recognises line
 * comments, flat or nested block comments, a directive at the start of a line, attribute words,
 * quoted strings, backtick template strings, numbers and the grammar's word sets. The only state
 * carried between lines is an int: a positive value counts open block comments, inTemplateString
 * marks an unterminated template string, and 0 is plain code. run dispatches on that state until
 * the line is consumed, and each keyword, type, built-in, directive or attribute found adds one
 * relevance point for language detection.
 */
#include "widgets/code_editor/code_tokenizer.h"

namespace {

// Negative, so it never collides with a block comment depth, which the scanner only uses while it
// is above 0.
constexpr int inTemplateString = -1;

bool isIdentifierStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isIdentifierPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

bool startsWith(QStringView line, qsizetype at, const char *text)
{
    // sliced(at) needs at to be no greater than the line size; every caller passes a position
    // below the size.
    return line.sliced(at).startsWith(QLatin1StringView(text));
}

class LineScanner
{
public:
    LineScanner(const CodeGrammar &grammar, QStringView line)
        : m_grammar(grammar)
        , m_line(line)
    {}

    TokenizedLine run(int state)
    {
        m_result.endState = state;
        while (m_at < m_line.size()) {
            if (m_result.endState > 0)
                blockComment();
            else if (m_result.endState == inTemplateString)
                templateString();
            else
                code();
        }
        return m_result;
    }

private:
    void push(qsizetype start, TokenClass tokenClass)
    {
        // Zero-length spans are dropped.
        if (m_at > start)
            m_result.tokens.append({start, m_at - start, tokenClass});
    }

    void blockComment() { blockComment(m_at); }
    void blockComment(qsizetype start)
    {
        while (m_at < m_line.size() && m_result.endState > 0) {
            if (startsWith(m_line, m_at, "*/")) {
                --m_result.endState;
                m_at += 2;
            } else if (m_grammar.nestedComments && startsWith(m_line, m_at, "/*")) {
                ++m_result.endState;
                m_at += 2;
            } else {
                ++m_at;
            }
        }
        push(start, TokenClass::comment);
    }

    void templateString() { templateString(m_at); }
    void templateString(qsizetype start)
    {
        while (m_at < m_line.size()) {
            const QChar c = m_line[m_at++];
            if (c == QLatin1Char('\\')) {
                // Skips the escaped character; this can step one past the end, which the clamp
                // below undoes.
                ++m_at;
            } else if (c == QLatin1Char('`')) {
                // A closing backtick returns the scanner to code; without one, the state stays
                // inTemplateString for the next line.
                m_result.endState = 0;
                break;
            }
        }
        m_at = std::min(m_at, m_line.size());
        push(start, TokenClass::string);
    }

    void code()
    {
        const QChar c = m_line[m_at];
        const qsizetype start = m_at;
        if (startsWith(m_line, m_at, "//")) {
            m_at = m_line.size();
            push(start, TokenClass::comment);
        } else if (startsWith(m_line, m_at, "/*")) {
            m_at += 2;
            m_result.endState = 1;
            blockComment(start);
        } else if (!m_grammar.directive.isNull() && c == m_grammar.directive
                   && m_line.first(m_at).trimmed().isEmpty()) {
            m_at = m_line.size();
            ++m_result.relevance;
            push(start, TokenClass::meta);
        } else if (!m_grammar.attribute.isNull() && c == m_grammar.attribute
                   && m_at + 1 < m_line.size() && isIdentifierStart(m_line[m_at + 1])) {
            // The attribute character plus the identifier after it form one token; for example
            // "@Override" gives a meta token 9 characters long.
            ++m_at;
            while (m_at < m_line.size() && isIdentifierPart(m_line[m_at]))
                ++m_at;
            ++m_result.relevance;
            push(start, TokenClass::meta);
        } else if (m_grammar.quotes.contains(c)) {
            quoted(c);
        } else if (m_grammar.templateStrings && c == QLatin1Char('`')) {
            ++m_at;
            m_result.endState = inTemplateString;
            templateString(start);
        } else if (c.isDigit()
                   || (c == QLatin1Char('.') && m_at + 1 < m_line.size()
                       && m_line[m_at + 1].isDigit())) {
            // Letters and dots are consumed as well, so "0x1F", "1e5" and "3.14f" are each one
            // number token; ".5" also starts a number.
            while (m_at < m_line.size()
                   && (m_line[m_at].isLetterOrNumber() || m_line[m_at] == QLatin1Char('.')))
                ++m_at;
            push(start, TokenClass::number);
        } else if (isIdentifierStart(c)) {
            word();
        } else {
            // Any other character, such as an operator or a space, is passed over without a token.
            ++m_at;
        }
    }

    void quoted(QChar quote)
    {
        const qsizetype start = m_at++;
        while (m_at < m_line.size()) {
            const QChar c = m_line[m_at++];
            // Unlike a template string, an unterminated quote simply ends at the end of the line,
            // and no state is carried to the next line.
            if (c == QLatin1Char('\\'))
                ++m_at;
            else if (c == quote)
                break;
        }
        m_at = std::min(m_at, m_line.size());
        push(start, TokenClass::string);
    }

    void word()
    {
        const qsizetype start = m_at;
        while (m_at < m_line.size() && isIdentifierPart(m_line[m_at]))
            ++m_at;
        const QString text = m_line.sliced(start, m_at - start).toString();
        // Checked in this order, so a word in both keywords and types is styled as a keyword.
        // Literals add no relevance, and a word in no set produces no token.
        if (m_grammar.keywords.contains(text))
            scored(start, TokenClass::keyword);
        else if (m_grammar.types.contains(text))
            scored(start, TokenClass::type);
        else if (m_grammar.builtIns.contains(text))
            scored(start, TokenClass::builtIn);
        else if (m_grammar.literals.contains(text))
            push(start, TokenClass::literal);
    }

    void scored(qsizetype start, TokenClass tokenClass)
    {
        ++m_result.relevance;
        push(start, tokenClass);
    }

    const CodeGrammar &m_grammar;
    QStringView m_line;
    qsizetype m_at = 0;
    TokenizedLine m_result;
};

} // namespace

QLatin1StringView highlightClassName(TokenClass tokenClass)
{
    switch (tokenClass) {
    case TokenClass::comment:
        return QLatin1StringView("comment");
    case TokenClass::keyword:
        return QLatin1StringView("keyword");
    case TokenClass::type:
        return QLatin1StringView("type");
    case TokenClass::builtIn:
        return QLatin1StringView("built_in");
    case TokenClass::literal:
        return QLatin1StringView("literal");
    case TokenClass::number:
        return QLatin1StringView("number");
    case TokenClass::string:
        return QLatin1StringView("string");
    case TokenClass::meta:
        return QLatin1StringView("meta");
    }
    // Reached only for a value outside the listed enumerators.
    return QLatin1StringView("");
}

TokenizedLine tokenizeLine(const CodeGrammar &grammar, QStringView line, int state)
{
    return LineScanner(grammar, line).run(state);
}
