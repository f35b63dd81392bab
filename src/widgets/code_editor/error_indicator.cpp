/*
 * Paints a mark in the gutter for each visible row whose line number has an entry in the error
 * set. Rows come from the CodeTextEdit and errors from CodeErrorLines; a change to the rows, the
 * document contents or the error set each triggers a repaint. All three sources are held through
 * QPointer, so a deleted one reads as null instead of dangling.
 */
#include "widgets/code_editor/error_indicator.h"

#include "widgets/code_editor/code_error_lines.h"
#include "widgets/code_editor/code_text_edit.h"

#include <QPainter>
#include <QTextDocument>

ErrorIndicator::ErrorIndicator(CodeTextEdit *rows,
                               CodeErrorLines *codeErrorLines,
                               const QColor &color,
                               int width,
                               QWidget *parent)
    : QWidget(parent)
    , m_rows(rows)
    , m_color(color)
    , m_width(width)
{
    connect(rows, &CodeTextEdit::rowsChanged, this, qOverload<>(&QWidget::update));
    setController(rows->document());
    // A set created here is parented to this widget, so it lives as long as the indicator does.
    setCodeErrorLines(codeErrorLines ? codeErrorLines : new CodeErrorLines(this));
}

void ErrorIndicator::setController(QTextDocument *controller)
{
    // Every connection from the old source to this widget is dropped before switching, so the old
    // source no longer triggers repaints.
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_controller = controller;
    if (controller)
        connect(controller, &QTextDocument::contentsChanged, this, qOverload<>(&QWidget::update));
    update();
}

void ErrorIndicator::setCodeErrorLines(CodeErrorLines *codeErrorLines)
{
    if (m_codeErrorLines)
        disconnect(m_codeErrorLines, nullptr, this, nullptr);
    m_codeErrorLines = codeErrorLines;
    if (codeErrorLines)
        connect(codeErrorLines, &CodeErrorLines::changed, this, qOverload<>(&QWidget::update));
    update();
}

QSize ErrorIndicator::sizeHint() const
{
    return {m_width, 0};
}

void ErrorIndicator::paintEvent(QPaintEvent *)
{
    if (!m_rows || !m_codeErrorLines)
        return;
    const QList<CodeTextEdit::Row> rows = m_rows->visibleRows();
    if (rows.isEmpty())
        return;
    QPainter painter(this);
    painter.setClipRect(rect());
    const QMap<int, QString> &errors = m_codeErrorLines->errors();
    for (const CodeTextEdit::Row &row : rows) {
        if (!errors.contains(row.blockNumber + 1))
            continue;
        // The insets shrink the mark; for example, a row 20 high at top 40 is filled for 12 pixels
        // starting at y 46.
        painter.fillRect(
            QRect(0, row.top + markTopInset, m_width, row.height - markTopInset - markBottomInset),
            m_color);
    }
}
