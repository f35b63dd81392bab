#pragma once

#include <QColor>
#include <QWidget>

class AppTextBox;

// A one-line field for a colour as six hexadecimal digits RRGGBB. Typing keeps only hexadecimal
// digits, turned to upper case, at most six. Focusing it selects the whole text; leaving it (Enter
// leaves it too) completes the text - three digits are doubled in place, fewer than six padded
// with zeros on the right - and emits colorChanged() with that opaque colour when it differs from
// the colour the field was given. Nothing is reported while typing.
class HexColorField final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int digitCount = 6;

    explicit HexColorField(const QColor &color, QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    // A colour other than the one given last replaces the text, also while the user edits it;
    // the same colour again leaves the text and the edit alone.
    void setColor(const QColor &color);

    AppTextBox *textBox() const { return m_textBox; }
    QString text() const;

    // The text a loss of focus completes `text` to.
    static QString completed(const QString &text);

signals:
    void colorChanged(const QColor &color);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onFocusLost();

    QColor m_color;
    AppTextBox *m_textBox;
};
