/*
 * Folds brace-delimited blocks by hiding the lines under a line that opens more braces than it
 * closes, and reports the visible rows to the gutter. A fold is marked by attaching a user-data
 * object to the fold's first block. foldEnd walks forward, summing brace balances, to find the
 * closing line, and setFoldedLinesVisible switches visibility for the lines between the two.
 * rowsChanged is emitted on every viewport update request and after each fold toggle, so gutter
 * widgets can repaint from visibleRows. The gutter's size hint sets the left viewport margin,
 * which is recomputed on resize and when the block count changes.
 */
#include "widgets/code_editor/code_text_edit.h"

#include <QTextDocument>

namespace {

// Marks the first line of a folded block.
class FoldMark final : public QTextBlockUserData
{};

// Braces are counted anywhere in the line, including inside strings and comments; for example "if
// (x) {" gives 1 and "} else {" gives 0.
int braceBalance(const QString &line)
{
    return int(line.count(QLatin1Char('{'))) - int(line.count(QLatin1Char('}')));
}

} // namespace

CodeTextEdit::CodeTextEdit(QWidget *parent)
    : QPlainTextEdit(parent)
{
    connect(this, &QPlainTextEdit::updateRequest, this, &CodeTextEdit::rowsChanged);
    connect(this, &QPlainTextEdit::blockCountChanged, this, &CodeTextEdit::updateGutterWidth);
}

QList<CodeTextEdit::Row> CodeTextEdit::visibleRows() const
{
    QList<Row> rows;
    QTextBlock block = firstVisibleBlock();
    const QPointF offset = contentOffset();
    const int bottom = viewport()->height();
    while (block.isValid()) {
        const QRectF bounds = blockBoundingGeometry(block).translated(offset);
        // Blocks are walked in order until one starts below the viewport; hidden, folded blocks
        // are still walked but produce no row.
        if (bounds.top() > bottom)
            break;
        if (block.isVisible())
            rows.append({block.blockNumber(), qRound(bounds.top()), qRound(bounds.height())});
        block = block.next();
    }
    return rows;
}

bool CodeTextEdit::isFoldable(const QTextBlock &block) const
{
    return braceBalance(block.text()) > 0;
}

bool CodeTextEdit::isFolded(const QTextBlock &block) const
{
    return dynamic_cast<FoldMark *>(block.userData()) != nullptr;
}

std::optional<QTextBlock> CodeTextEdit::foldEnd(const QTextBlock &start) const
{
    int depth = braceBalance(start.text());
    for (QTextBlock block = start.next(); block.isValid(); block = block.next()) {
        depth += braceBalance(block.text());
        // Returns the first line where the running balance drops to zero or below; for example "{"
        // (1), "x;" (1), "}" (0) returns the "}" line, which stays visible because
        // setFoldedLinesVisible stops before it.
        if (depth <= 0)
            return block;
    }
    return std::nullopt;
}

void CodeTextEdit::toggleFold(int blockNumber)
{
    QTextBlock start = document()->findBlockByNumber(blockNumber);
    const std::optional<QTextBlock> end = start.isValid() ? foldEnd(start) : std::nullopt;
    if (!end)
        return;
    const bool fold = !isFolded(start);
    // The document takes ownership of the user data and deletes the previous one, so passing
    // nullptr removes the fold mark.
    start.setUserData(fold ? new FoldMark : nullptr);
    setFoldedLinesVisible(start, *end, !fold);
    // Forces the changed range to be laid out again, so hidden blocks stop taking height and shown
    // ones regain it.
    document()->markContentsDirty(start.position(), end->position() - start.position());
    viewport()->update();
    emit rowsChanged();
}

void CodeTextEdit::setFoldedLinesVisible(const QTextBlock &start,
                                         const QTextBlock &end,
                                         bool visible)
{
    for (QTextBlock block = start.next(); block.isValid() && block != end;) {
        block.setVisible(visible);
        // A block folded inside stays folded when the outer one opens.
        if (visible && isFolded(block)) {
            if (const std::optional<QTextBlock> innerEnd = foldEnd(block)) {
                // Jumps to the inner fold's closing line, which the next pass makes visible, while
                // the lines inside the inner fold stay hidden.
                block = *innerEnd;
                continue;
            }
        }
        block = block.next();
    }
}

void CodeTextEdit::setGutter(QWidget *gutter)
{
    m_gutter = gutter;
    updateGutterWidth();
}

void CodeTextEdit::updateGutterWidth()
{
    // Without a gutter, the margin drops back to zero.
    const int width = m_gutter ? m_gutter->sizeHint().width() : 0;
    setViewportMargins(width, 0, 0, 0);
    if (m_gutter) {
        const QRect area = contentsRect();
        m_gutter->setGeometry(area.left(), area.top(), width, area.height());
    }
}

void CodeTextEdit::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    updateGutterWidth();
}
