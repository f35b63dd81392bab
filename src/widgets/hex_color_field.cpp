#include "widgets/hex_color_field.h"

#include "data/color_conversion.h"
#include "widgets/app_text_box.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>

namespace {

const QRegularExpression &notHexDigit()
{
    static const QRegularExpression other(QStringLiteral("[^0-9a-fA-F]"));
    return other;
}

// What an edit put in: the new text between the parts it kept of the old one's start and end.
QString insertedText(const QString &before, const QString &after)
{
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype start = 0;
    while (start < shorter && before[start] == after[start])
        ++start;
    qsizetype end = 0;
    while (end < shorter - start
           && before[before.size() - 1 - end] == after[after.size() - 1 - end])
        ++end;
    return after.mid(start, after.size() - start - end);
}

// Drops every character of the edit that is not a hexadecimal digit; the cursor moves back by
// the characters dropped before it. An edit that put in only refused characters is refused
// whole, so typing over a selection does not delete it.
AppTextEditValue onlyHexDigits(const AppTextEditValue &oldValue, const AppTextEditValue &value)
{
    const QRegularExpression &other = notHexDigit();
    const QString inserted = insertedText(oldValue.text, value.text);
    if (!inserted.isEmpty() && QString(inserted).remove(other).isEmpty())
        return oldValue;
    const auto keptBefore = [&](int offset) {
        return int(value.text.left(offset).remove(other).size());
    };
    return {QString(value.text).remove(other),
            keptBefore(value.selectionStart),
            keptBefore(value.selectionEnd)};
}

AppTextEditValue upperCase(const AppTextEditValue &, const AppTextEditValue &value)
{
    return {value.text.toUpper(), value.selectionStart, value.selectionEnd};
}

} // namespace

HexColorField::HexColorField(const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
    , m_textBox(new AppTextBox(1, this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_textBox);
    m_textBox->setMaxLength(digitCount);
    m_textBox->setInputFormatters({onlyHexDigits, upperCase});
    m_textBox->setText(ColorConversion::toHex(color));
    m_textBox->editor()->installEventFilter(this);
    setFocusProxy(m_textBox);
}

QString HexColorField::text() const
{
    return m_textBox->text();
}

void HexColorField::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    m_textBox->setText(ColorConversion::toHex(color));
}

QString HexColorField::completed(const QString &text)
{
    QString result = text;
    if (result.size() == 3)
        result = QString(result[0]).repeated(2) + QString(result[1]).repeated(2)
            + QString(result[2]).repeated(2);
    return result.leftJustified(digitCount, QLatin1Char('0'), true);
}

bool HexColorField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_textBox->editor()) {
        if (event->type() == QEvent::FocusIn) {
            m_textBox->selectAll();
            // A click places the cursor after focus arrives; select again once it has.
            if (static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason)
                QTimer::singleShot(0, m_textBox, [box = m_textBox] {
                    if (box->editor()->hasFocus())
                        box->selectAll();
                });
        } else if (event->type() == QEvent::FocusOut
                   // A context menu of the field leaves the edit going on.
                   && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
            onFocusLost();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Leaving with the colour the owner gave is no change: reporting it would give the owner an edit
// to record (an unsaved change, an undo step) and make a colour panel forget a hue picked on a
// grey.
void HexColorField::onFocusLost()
{
    const QString text = completed(m_textBox->text());
    m_textBox->setText(text);
    if (text != ColorConversion::toHex(m_color))
        emit colorChanged(ColorConversion::fromHex(text));
}
