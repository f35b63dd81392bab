#pragma once

#include <QColor>
#include <QWidget>

class CodeErrorLines;
class CodeTextEdit;
class ErrorIndicator;

// The column left of the code: the error marks, the line numbers and the fold indicator of
// each visible row. A click on a fold indicator folds or unfolds its block.
class CodeGutter final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int errorColumnWidth = 5;
    static constexpr int foldColumnWidth = 20;
    static constexpr int numberPadding = 8;

    CodeGutter(CodeTextEdit *edit,
               CodeErrorLines *codeErrorLines,
               const QColor &numberColor,
               QWidget *parent = nullptr);

    ErrorIndicator *errorIndicator() const { return m_errors; }
    QSize sizeHint() const override;
    // The x range of the fold column.
    int foldColumnLeft() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int numberWidth() const;

    CodeTextEdit *m_edit;
    ErrorIndicator *m_errors;
    QColor m_numberColor;
};
