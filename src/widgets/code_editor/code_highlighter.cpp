#include "widgets/code_editor/code_highlighter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <QThreadPool>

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
    // Lines whose tokens did not change keep the formats they have.
    m_pendingBlocks.clear();
    const bool languageChanged = !previous || previous->language != result->language;
    for (qsizetype i = 0; i < result->lines.size(); ++i) {
        const bool same = !languageChanged && i < previous->lines.size()
            && i < previous->tokens.size() && i < result->tokens.size()
            && previous->lines[i] == result->lines[i]
            && previous->tokens[i].tokens == result->tokens[i].tokens;
        if (!same)
            m_pendingBlocks.append(int(i));
    }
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
        if (block.isValid())
            rehighlightBlock(block);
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
    if (m_syncLinesLeft == 0)
        return;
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
