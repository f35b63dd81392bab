#pragma once

#include "widgets/code_editor/code_error_lines.h"
#include "widgets/code_editor/code_text_edit.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

class QTextDocument;

// The gutter's error column: a red mark on each visible row whose first source line has an
// error. A wrapped line gets one mark over all its visual lines; a folded block shows the mark
// of its first line only. Repaints itself alone when the marks, the text or the rows change.
class ErrorIndicator final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int markTopInset = 6;
    static constexpr int markBottomInset = 2;

    // Without error lines it shows an empty set of its own.
    ErrorIndicator(CodeTextEdit *rows,
                   CodeErrorLines *codeErrorLines,
                   const QColor &color,
                   int width,
                   QWidget *parent = nullptr);

    void setController(QTextDocument *controller);
    void setCodeErrorLines(CodeErrorLines *codeErrorLines);
    CodeErrorLines *codeErrorLines() const { return m_codeErrorLines; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<CodeTextEdit> m_rows;
    QPointer<QTextDocument> m_controller;
    QPointer<CodeErrorLines> m_codeErrorLines;
    QColor m_color;
    int m_width;
};
