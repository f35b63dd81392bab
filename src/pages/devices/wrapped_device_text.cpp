/*
 * Draws text that a device sent as plain text wrapped to the widget's width. layOut breaks the
 * text with QTextLayout and is shared by painting, shownLines and heightForWidth, so what is
 * measured is what is drawn. The height for the last width asked about is cached. Both a text
 * change and a font change drop that cache and call updateGeometry, so the layout asks for the
 * height again.
 */
#include "pages/devices/wrapped_device_text.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

WrappedDeviceText::WrappedDeviceText(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Height-for-width lets the parent layout give this widget a height that depends on the width
    // it grants.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void WrappedDeviceText::setText(const QString &text)
{
    // The same text keeps the cached height and skips the relayout.
    if (text == m_text)
        return;
    m_text = text;
    m_heightForWidth.reset();
    updateGeometry();
    update();
}

qreal WrappedDeviceText::layOut(QTextLayout &layout, int width) const
{
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // A line separator keeps the text's length, so that line positions index the text itself.
    layout.setText(QString(m_text).replace(QLatin1Char('\n'), QChar::LineSeparator));
    layout.setFont(font());
    layout.setTextOption(option);
    qreal top = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A width of zero or less, as before the widget is laid out, is clamped to one pixel so
        // every line still gets a positive width.
        line.setLineWidth(std::max(1, width));
        line.setPosition(QPointF(0, top));
        top += line.height();
    }
    layout.endLayout();
    return top;
}

QStringList WrappedDeviceText::shownLines() const
{
    QTextLayout layout;
    layOut(layout, width());
    QStringList lines;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        lines.append(m_text.mid(line.textStart(), line.textLength()));
    }
    return lines;
}

QSize WrappedDeviceText::sizeHint() const
{
    // The hint is the text's single-line width, capped at preferredLineLength average characters;
    // with a 7-pixel average width the cap is 280 pixels, and shorter text asks for only its own
    // width.
    const int width = std::min(fontMetrics().horizontalAdvance(m_text),
                               fontMetrics().averageCharWidth() * preferredLineLength);
    return QSize(width, heightForWidth(width));
}

QSize WrappedDeviceText::minimumSizeHint() const
{
    // Zero minimum width is what keeps long text from widening its container; one line of height
    // is the least it asks for.
    return QSize(0, fontMetrics().height());
}

bool WrappedDeviceText::hasHeightForWidth() const
{
    return true;
}

int WrappedDeviceText::heightForWidth(int width) const
{
    if (!m_heightForWidth || m_heightForWidth->first != width) {
        QTextLayout layout;
        const int height = int(std::ceil(layOut(layout, width)));
        // Empty or tiny text still reports one line of font height, never zero.
        m_heightForWidth = {width, std::max(height, fontMetrics().height())};
    }
    return m_heightForWidth->second;
}

void WrappedDeviceText::changeEvent(QEvent *event)
{
    // A new font changes where lines break, so the cached height is stale.
    if (event->type() == QEvent::FontChange) {
        m_heightForWidth.reset();
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

void WrappedDeviceText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    QTextLayout layout;
    layOut(layout, width());
    layout.draw(&painter, QPointF());
}
