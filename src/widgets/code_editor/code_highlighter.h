#pragma once

#include "widgets/code_editor/code_grammar.h"
#include "widgets/code_editor/code_theme.h"
#include "widgets/code_editor/language_detection.h"

#include <QList>
#include <QSyntaxHighlighter>
#include <QTimer>

#include <array>
#include <memory>
#include <optional>

// Colours a document by language, tokenising off the UI thread. After every change the whole
// text is tokenised in the background with every registered language and the best-scoring one
// kept; the result is applied to the lines it still matches, a few milliseconds of lines per
// turn of the event loop. A line typed into in the meantime is tokenised at once on its own,
// starting from the state the last result gives the line before it.
class CodeHighlighter final : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    // Time spent applying a result per turn of the event loop.
    static constexpr int applyBudgetMs = 4;
    // Lines tokenised on the UI thread per turn while no result matches them.
    static constexpr int syncLineBudget = 64;

    CodeHighlighter(QTextDocument *document,
                    const CodeTheme &theme,
                    const QList<CodeLanguage> &languages);
    ~CodeHighlighter() override;

    // The language of the last result; empty while none has arrived or the text is plain.
    const QString &language() const { return m_result ? m_result->language : m_none; }
    // No tokenising in flight or waiting, and the last result fully applied.
    bool isIdle() const;

signals:
    // The latest result has been applied to every line.
    void idle();

protected:
    void highlightBlock(const QString &text) override;

private:
    void scheduleRun();
    void startRun();
    void onResult(const std::shared_ptr<const HighlightedText> &result, quint64 revision);
    void applySome();
    const CodeGrammar *currentGrammar() const;
    void apply(const QList<CodeToken> &tokens);

    std::array<std::optional<QTextCharFormat>, 8> m_formats;
    QList<CodeLanguage> m_languages;
    std::shared_ptr<const HighlightedText> m_result;
    quint64 m_revision = 0;
    bool m_running = false;
    bool m_rerun = false;
    QList<int> m_pendingBlocks;
    // The first line left without colours since the last result (typed into beyond the budget).
    std::optional<int> m_uncolouredFrom;
    bool m_colouring = false;
    QTimer m_applyTimer;
    QString m_none;
    int m_syncLinesLeft = syncLineBudget;
    bool m_budgetResetScheduled = false;
};
