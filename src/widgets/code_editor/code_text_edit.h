#pragma once

#include <QList>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <optional>

// The editing surface of a code editor: a plain-text edit that can fold brace blocks and tells
// its gutter which rows are visible and where.
class CodeTextEdit final : public QPlainTextEdit
{
    Q_OBJECT

public:
    // A visible row: a source line with the lines folded under it, in viewport coordinates.
    struct Row
    {
        int blockNumber;
        int top;
        int height;
    };

    explicit CodeTextEdit(QWidget *parent = nullptr);

    QList<Row> visibleRows() const;

    // A line that opens more braces than it closes starts a block that can fold: its lines up
    // to the one before the closing brace hide under it. (Whether the brace is ever closed is
    // found when folding, not for every row painted.)
    bool isFoldable(const QTextBlock &block) const;
    bool isFolded(const QTextBlock &block) const;
    void toggleFold(int blockNumber);

    // Keeps `gutter` at the left edge, as wide as its size hint, beside the text.
    void setGutter(QWidget *gutter);
    void updateGutterWidth();

signals:
    // Rows scrolled, laid out anew, folded or unfolded.
    void rowsChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    std::optional<QTextBlock> foldEnd(const QTextBlock &start) const;
    void setFoldedLinesVisible(const QTextBlock &start, const QTextBlock &end, bool visible);

    QWidget *m_gutter = nullptr;
};
