#pragma once

#include <QFont>
#include <QPlainTextDocumentLayout>

// The plain-text layout with room between lines: every line takes `lineHeight` times the font's
// size, the text centred in it. The plain layout has no line height of its own, so the lines
// of a block are moved apart whenever its bounds are asked for, before it is painted or hit.
class CodeDocumentLayout final : public QPlainTextDocumentLayout
{
    Q_OBJECT

public:
    static constexpr qreal defaultLineHeight = 1.4;

    explicit CodeDocumentLayout(QTextDocument *document, qreal lineHeight = defaultLineHeight);

    // The height of a visual line in `font`, in pixels.
    static qreal lineHeightOf(const QFont &font, qreal lineHeight = defaultLineHeight);

    QRectF blockBoundingRect(const QTextBlock &block) const override;

private:
    qreal m_lineHeight;
};
