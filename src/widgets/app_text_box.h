#pragma once

#include <QList>
#include <QMargins>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The text of a field with its selection, as input formatters see it: the selection runs from
// its anchor (start) to the cursor (end); start == end is a plain cursor.
struct AppTextEditValue
{
    QString text;
    int selectionStart = 0;
    int selectionEnd = 0;

    friend bool operator==(const AppTextEditValue &, const AppTextEditValue &) = default;
};

// Turns the value a user edit would produce into the value the field takes; sees the value
// before the edit too.
using AppTextInputFormatter = std::function<AppTextEditValue(const AppTextEditValue &oldValue,
                                                             const AppTextEditValue &newValue)>;

// The application's text field: one line when maxLines is 1, several otherwise (fixed at
// construction). Only `contentPadding` surrounds the text; the field is filled unless unfilled.
// User edits pass the input formatters in order, then the maximum length, which refuses
// characters beyond it; no counter is shown. setText() replaces the text without a `changed`
// signal.
class AppTextBox final : public QWidget
{
    Q_OBJECT

public:
    explicit AppTextBox(int maxLines = 1, QWidget *parent = nullptr);
    ~AppTextBox() override;

    int maxLines() const { return m_maxLines; }
    bool isMultiLine() const { return m_maxLines != 1; }
    // The inner editor: a QLineEdit for one line, a QPlainTextEdit otherwise.
    QWidget *editor() const;

    QString text() const;
    void setText(const QString &text);
    AppTextEditValue value() const;
    void setSelection(int start, int end);
    void selectAll();

    QString placeholder() const;
    void setPlaceholder(const QString &placeholder);
    std::optional<int> maxLength() const { return m_maxLength; }
    void setMaxLength(std::optional<int> maxLength);
    void setInputFormatters(QList<AppTextInputFormatter> formatters);
    QMargins contentPadding() const;
    void setContentPadding(const QMargins &padding);
    bool unfilled() const { return m_unfilled; }
    void setUnfilled(bool unfilled);
    bool autofocus() const { return m_autofocus; }
    void setAutofocus(bool autofocus);
    QFont textStyle() const;
    void setTextStyle(const QFont &style);

signals:
    // After a user edit that changed the text, with the whole text.
    void changed(const QString &text);
    // Enter in a one-line field, after the field has given up focus.
    void submitted(const QString &text);
    void focusChanged(bool hasFocus);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void handleUserEdit();
    void followSelection();
    void applyValue(const AppTextEditValue &value);
    void updateMultiLineHeight();
    void addHint();
    void updateHint();

    int m_maxLines;
    QLineEdit *m_lineEdit = nullptr;
    QPlainTextEdit *m_plainEdit = nullptr;
    // The placeholder of a one-line field.
    QLabel *m_hint = nullptr;
    QList<AppTextInputFormatter> m_formatters;
    std::optional<int> m_maxLength;
    AppTextEditValue m_lastValue;
    QColor m_fillColor;
    qreal m_radius;
    bool m_unfilled = false;
    bool m_autofocus = false;
    bool m_shown = false;
    bool m_applying = false;
};
