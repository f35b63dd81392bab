/*
 * Paints the gutter beside the code. A child ErrorIndicator fills the leftmost column, and
 * paintEvent draws, for each row the edit reports as visible, the row's number right-aligned and,
 * for a foldable block, a fold triangle in the last column. The number column widens with the
 * digit count of the block count. A left click in the fold column toggles the fold of the row
 * under it.
 */
#include "widgets/code_editor/code_gutter.h"

#include "widgets/code_editor/code_document_layout.h"
#include "widgets/code_editor/code_text_edit.h"
#include "widgets/code_editor/error_indicator.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>

CodeGutter::CodeGutter(CodeTextEdit *edit,
                       CodeErrorLines *codeErrorLines,
                       const QColor &numberColor,
                       QWidget *parent)
    : QWidget(parent)
    , m_edit(edit)
    , m_errors(new ErrorIndicator(edit, codeErrorLines, Qt::red, errorColumnWidth, this))
    , m_numberColor(numberColor)
{
    connect(edit, &CodeTextEdit::rowsChanged, this, [this] {
        // Only the number and fold columns are repainted here; the error column is a child widget
        // of its own.
        update(errorColumnWidth, 0, width() - errorColumnWidth, height());
    });
}

int CodeGutter::numberWidth() const
{
    // There is at least one digit even for an empty document. For example, 120 blocks give 3
    // digits, so with a 7-pixel '9' the numbers take 21 + 8 = 29 pixels.
    const int digits = int(QString::number(std::max(1, m_edit->blockCount())).size());
    return fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits + numberPadding;
}

QSize CodeGutter::sizeHint() const
{
    return {errorColumnWidth + numberWidth() + foldColumnWidth, 0};
}

int CodeGutter::foldColumnLeft() const
{
    return errorColumnWidth + numberWidth();
}

void CodeGutter::resizeEvent(QResizeEvent *)
{
    // Keeps the error column as tall as the gutter.
    m_errors->setGeometry(0, 0, errorColumnWidth, height());
}

void CodeGutter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The first visual line of a row, where its number and fold indicator sit.
    const int lineHeight = qRound(CodeDocumentLayout::lineHeightOf(font()));
    // Half the padding separates the numbers from the fold column.
    const int numbersRight = foldColumnLeft() - numberPadding / 2;
    const QTextDocument *document = m_edit->document();
    for (const CodeTextEdit::Row &row : m_edit->visibleRows()) {
        painter.setPen(m_numberColor);
        painter.drawText(
            QRect(errorColumnWidth, row.top, numbersRight - errorColumnWidth, lineHeight),
            Qt::AlignRight | Qt::AlignVCenter,
            QString::number(row.blockNumber + 1));
        const QTextBlock block = document->findBlockByNumber(row.blockNumber);
        if (!m_edit->isFoldable(block))
            continue;
        // A triangle pointing down while open, right while folded.
        const QPointF centre(foldColumnLeft() + foldColumnWidth / 2.0, row.top + lineHeight / 2.0);
        QPainterPath arrow;
        if (m_edit->isFolded(block)) {
            arrow.moveTo(centre + QPointF(-2.5, -4));
            arrow.lineTo(centre + QPointF(3, 0));
            arrow.lineTo(centre + QPointF(-2.5, 4));
        } else {
            arrow.moveTo(centre + QPointF(-4, -2.5));
            arrow.lineTo(centre + QPointF(4, -2.5));
            arrow.lineTo(centre + QPointF(0, 3));
        }
        arrow.closeSubpath();
        painter.fillPath(arrow, m_numberColor);
    }
}

void CodeGutter::mousePressEvent(QMouseEvent *event)
{
    // Clicks with another button, or on the numbers or error column, are passed on to the base
    // class.
    if (event->button() != Qt::LeftButton || event->position().x() < foldColumnLeft()) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int y = int(event->position().y());
    for (const CodeTextEdit::Row &row : m_edit->visibleRows()) {
        // The whole height of the row counts, not just its first visual line.
        if (y >= row.top && y < row.top + row.height) {
            m_edit->toggleFold(row.blockNumber);
            return;
        }
    }
}
