/*
 * Paints word-wrapped text and tells the layout how tall it is at a given width. layOut lays the
 * text out line by line at one width, and painting, shownLines and heightForWidth all use it. The
 * last width asked for is cached with its height until the font changes.
 */
#include "pages/devices/fixture_device_warning_text.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

FixtureDeviceWarningText::FixtureDeviceWarningText(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag the layout would never ask heightForWidth and the text would keep one
    // fixed height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

qreal FixtureDeviceWarningText::layOut(QTextLayout &layout, int width) const
{
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setFont(font());
    layout.setTextOption(option);
    qreal top = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Each line is at least 1 wide, so a width of zero or less still gives every line a
        // positive width.
        line.setLineWidth(std::max(1, width));
        line.setPosition(QPointF(0, top));
        top += line.height();
    }
    layout.endLayout();
    return top;
}

QStringList FixtureDeviceWarningText::shownLines() const
{
    QTextLayout layout(m_text);
    layOut(layout, width());
    QStringList lines;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        lines.append(m_text.mid(line.textStart(), line.textLength()));
    }
    return lines;
}

QSize FixtureDeviceWarningText::sizeHint() const
{
    // Prefers the text's full width, but no more than preferredLineLength average characters.
    const int width = std::min(fontMetrics().horizontalAdvance(m_text),
                               fontMetrics().averageCharWidth() * preferredLineLength);
    return QSize(width, heightForWidth(width));
}

QSize FixtureDeviceWarningText::minimumSizeHint() const
{
    return QSize(0, fontMetrics().height());
}

bool FixtureDeviceWarningText::hasHeightForWidth() const
{
    return true;
}

int FixtureDeviceWarningText::heightForWidth(int width) const
{
    if (!m_heightForWidth || m_heightForWidth->first != width) {
        QTextLayout layout(m_text);
        const int height = int(std::ceil(layOut(layout, width)));
        // The height is never less than one line of the current font.
        m_heightForWidth = {width, std::max(height, fontMetrics().height())};
    }
    return m_heightForWidth->second;
}

void FixtureDeviceWarningText::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        // The cached height was measured with the old font, so it is dropped and the layout is
        // told to ask again.
        m_heightForWidth.reset();
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

void FixtureDeviceWarningText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    QTextLayout layout(m_text);
    layOut(layout, width());
    layout.draw(&painter, QPointF());
}
