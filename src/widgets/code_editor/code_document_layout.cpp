#include "widgets/code_editor/code_document_layout.h"

#include <QTextBlock>
#include <QTextLayout>

CodeDocumentLayout::CodeDocumentLayout(QTextDocument *document, qreal lineHeight)
    : QPlainTextDocumentLayout(document)
    , m_lineHeight(lineHeight)
{}

QRectF CodeDocumentLayout::blockBoundingRect(const QTextBlock &block) const
{
    QRectF bounds = QPlainTextDocumentLayout::blockBoundingRect(block);
    if (!block.isValid() || !block.isVisible() || bounds.isEmpty())
        return bounds;
    QTextLayout *layout = block.layout();
    // Computed from the lines' own heights each time: the layout's bounds already include any
    // spacing added before.
    qreal top = 0;
    for (int i = 0; i < layout->lineCount(); ++i) {
        QTextLine line = layout->lineAt(i);
        const qreal extra = line.height() * (m_lineHeight - 1);
        line.setPosition(QPointF(line.x(), top + extra / 2));
        top += line.height() + extra;
    }
    const bool last = !block.next().isValid();
    bounds.setHeight(top + (last ? document()->documentMargin() : 0));
    return bounds;
}
