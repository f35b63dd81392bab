#pragma once

#include <QPlainTextDocumentLayout>

// The plain-text layout with room between lines: every line takes `lineHeight` times its own
// height, the text centred in it. The plain layout has no line height of its own, so the lines
// of a block are moved apart whenever its bounds are asked for, before it is painted or hit.
class CodeDocumentLayout final : public QPlainTextDocumentLayout
{
    Q_OBJECT

public:
    static constexpr qreal defaultLineHeight = 1.4;

    explicit CodeDocumentLayout(QTextDocument *document, qreal lineHeight = defaultLineHeight);

    QRectF blockBoundingRect(const QTextBlock &block) const override;

private:
    qreal m_lineHeight;
};
