#include "widgets/code_editor/code_highlighter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextDocument>
#include <QThreadPool>

#include <algorithm>

namespace {

bool sameLine(const HighlightedText &previous, const HighlightedText &result, qsizetype i)
{
    return i < previous.lines.size() && i < previous.tokens.size() && i < result.tokens.size()
        && previous.lines[i] == result.lines[i]
        && previous.tokens[i].tokens == result.tokens[i].tokens;
}

// The lines a result colours: those whose tokens differ from the previous result's. Lines from
// `uncolouredFrom` on may not have the previous result's colours; edits since that result may
// have moved them up to the first line that differs, so from there on every line is taken.
QList<int> linesToColour(const HighlightedText *previous,
                         const HighlightedText &result,
                         std::optional<int> uncolouredFrom)
{
    const bool languageChanged = !previous || previous->language != result.language;
    QList<int> lines;
    for (int i = 0; i < int(result.lines.size()); ++i) {
        const bool same = !languageChanged && sameLine(*previous, result, i);
        if (!same && uncolouredFrom)
            uncolouredFrom = std::min(*uncolouredFrom, i);
        if (!same || (uncolouredFrom && i >= *uncolouredFrom))
            lines.append(i);
    }
    return lines;
}

void keepEarliest(std::optional<int> &line, int other)
{
    line = line ? std::min(*line, other) : other;
}

} // namespace

CodeHighlighter::CodeHighlighter(QTextDocument *document,
                                 const CodeTheme &theme,
                                 const QList<CodeLanguage> &languages)
    : QSyntaxHighlighter(static_cast<QObject *>(nullptr))
    , m_languages(languages)
{
    for (std::size_t i = 0; i < m_formats.size(); ++i) {
        const auto style = theme.classes.constFind(QString(highlightClassName(TokenClass(i))));
        if (style != theme.classes.cend())
            m_formats[i] = *style;
    }
    m_applyTimer.setSingleShot(true);
    m_applyTimer.setInterval(0);
    connect(&m_applyTimer, &QTimer::timeout, this, &CodeHighlighter::applySome);
    setDocument(document);
    connect(document, &QTextDocument::contentsChanged, this, &CodeHighlighter::scheduleRun);
    scheduleRun();
}

CodeHighlighter::~CodeHighlighter()
{
    // The base class clears the colours on its way out, which changes the document: this part
    // is gone by then and must not hear of it.
    if (document())
        disconnect(document(), nullptr, this, nullptr);
}

bool CodeHighlighter::isIdle() const
{
    return !m_running && !m_rerun && m_pendingBlocks.isEmpty();
}

void CodeHighlighter::scheduleRun()
{
    // Colouring a line changes the document's formats, not its text.
    if (m_colouring)
        return;
    ++m_revision;
    if (m_running)
        m_rerun = true;
    else
        startRun();
}

void CodeHighlighter::startRun()
{
    m_running = true;
    m_rerun = false;
    const quint64 revision = m_revision;
    const QString text = document()->toPlainText();
    const QList<CodeLanguage> languages = m_languages;
    // The pointer is only copied on the worker; it is read back on the UI thread.
    QPointer<CodeHighlighter> self(this);
    QThreadPool::globalInstance()->start([self, text, languages, revision] {
        auto result = std::make_shared<const HighlightedText>(highlightText(text, languages));
        // An application that has ended takes no more results.
        QCoreApplication *application = QCoreApplication::instance();
        if (!application)
            return;
        QMetaObject::invokeMethod(
            application,
            [self, result, revision] {
                if (self)
                    self->onResult(result, revision);
            },
            Qt::QueuedConnection);
    });
}

void CodeHighlighter::onResult(const std::shared_ptr<const HighlightedText> &result,
                               quint64 revision)
{
    m_running = false;
    const std::shared_ptr<const HighlightedText> previous = std::exchange(m_result, result);
    // The lines the previous result had not reached yet stay to be coloured.
    if (!m_pendingBlocks.isEmpty())
        keepEarliest(m_uncolouredFrom, m_pendingBlocks.first());
    m_pendingBlocks = linesToColour(previous.get(), *result, std::exchange(m_uncolouredFrom, {}));
    if (m_rerun || revision != m_revision)
        startRun();
    applySome();
}

void CodeHighlighter::applySome()
{
    QElapsedTimer clock;
    clock.start();
    while (!m_pendingBlocks.isEmpty() && clock.elapsed() < applyBudgetMs) {
        const QTextBlock block = document()->findBlockByNumber(m_pendingBlocks.takeFirst());
        if (block.isValid()) {
            const QScopedValueRollback colouring(m_colouring, true);
            rehighlightBlock(block);
        }
    }
    if (!m_pendingBlocks.isEmpty())
        m_applyTimer.start();
    else if (isIdle())
        emit idle();
}

const CodeGrammar *CodeHighlighter::currentGrammar() const
{
    if (!m_result)
        return nullptr;
    for (const CodeLanguage &language : m_languages) {
        if (language.key == m_result->language)
            return language.grammar;
    }
    return nullptr;
}

void CodeHighlighter::highlightBlock(const QString &text)
{
    // A constant state: a line's formats never make the component re-colour the next one.
    setCurrentBlockState(0);
    const CodeGrammar *grammar = currentGrammar();
    if (!grammar)
        return;
    const int number = currentBlock().blockNumber();
    const QList<TokenizedLine> &tokens = m_result->tokens;
    if (number < tokens.size() && number < m_result->lines.size()
        && m_result->lines[number] == text) {
        apply(tokens[number].tokens);
        return;
    }
    // A whole new text (a file opened) is left to the background run rather than tokenised
    // here line by line.
    if (m_syncLinesLeft == 0) {
        keepEarliest(m_uncolouredFrom, number);
        return;
    }
    --m_syncLinesLeft;
    if (!std::exchange(m_budgetResetScheduled, true)) {
        QTimer::singleShot(0, this, [this] {
            m_syncLinesLeft = syncLineBudget;
            m_budgetResetScheduled = false;
        });
    }
    const int state = number > 0 && number - 1 < tokens.size() ? tokens[number - 1].endState : 0;
    apply(tokenizeLine(*grammar, text, state).tokens);
}

void CodeHighlighter::apply(const QList<CodeToken> &tokens)
{
    for (const CodeToken &token : tokens) {
        if (const auto &format = m_formats[std::size_t(token.tokenClass)])
            setFormat(int(token.start), int(token.length), *format);
    }
}
