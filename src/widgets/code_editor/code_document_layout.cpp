/*
 * Spreads the lines of each plain-text block to a fixed pitch of `m_lineHeight` times the default
 * font's pixel size. Each line's text is centred in its pitch, and the taller block height is
 * returned to the base layout's callers.
 */
#include "widgets/code_editor/code_document_layout.h"

#include <QFontInfo>
#include <QTextBlock>
#include <QTextLayout>

CodeDocumentLayout::CodeDocumentLayout(QTextDocument *document, qreal lineHeight)
    : QPlainTextDocumentLayout(document)
    , m_lineHeight(lineHeight)
{}

qreal CodeDocumentLayout::lineHeightOf(const QFont &font, qreal lineHeight)
{
    // With the default 1.4 and a 13-pixel font, each line takes 18.2 pixels.
    return lineHeight * QFontInfo(font).pixelSize();
}

QRectF CodeDocumentLayout::blockBoundingRect(const QTextBlock &block) const
{
    QRectF bounds = QPlainTextDocumentLayout::blockBoundingRect(block);
    if (!block.isValid() || !block.isVisible() || bounds.isEmpty())
        return bounds;
    QTextLayout *layout = block.layout();
    // Placed anew each time: the layout's bounds already include any spacing added before.
    const qreal height = lineHeightOf(document()->defaultFont(), m_lineHeight);
    qreal top = 0;
    for (int i = 0; i < layout->lineCount(); ++i) {
        QTextLine line = layout->lineAt(i);
        // For example, with a pitch of 18.2 and a 15-pixel line, the extra is 3.2, the line sits
        // 1.6 below `top`, and `top` advances by 18.2.
        const qreal extra = height - line.height();
        line.setPosition(QPointF(line.x(), top + extra / 2));
        top += line.height() + extra;
    }
    const bool last = !block.next().isValid();
    // Only the last block carries the document margin below it.
    bounds.setHeight(top + (last ? document()->documentMargin() : 0));
    return bounds;
}
