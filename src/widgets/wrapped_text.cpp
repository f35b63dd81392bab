/*
 * Shows plain text wrapped to the widget's width, with a height that follows that width. One
 * QTextLayout is kept for the last width asked; laidOut builds it lazily and heightForWidth,
 * shownLines and painting all share it. A change of text or font drops the layout, so the next
 * call rebuilds it.
 */
#include "widgets/wrapped_text.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

WrappedText::WrappedText(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

WrappedText::~WrappedText() = default;

void WrappedText::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    forgetLayout();
}

void WrappedText::forgetLayout()
{
    m_layout.reset();
    updateGeometry();
    update();
}

const QTextLayout &WrappedText::laidOut(int width) const
{
    // A width of zero or less is laid out as 1, so a collapsed widget still gets lines and a
    // height.
    width = std::max(1, width);
    // The cache holds only one width. When heightForWidth is asked about another width, the layout
    // is rebuilt, and the next paint lays it out again at the widget's own width.
    if (m_layout && m_layoutWidth == width)
        return *m_layout;
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // A line separator keeps the text's length, so that line positions index the text itself.
    m_layout = std::make_unique<QTextLayout>(
        QString(m_text).replace(QLatin1Char('\n'), QChar::LineSeparator), font());
    m_layout->setTextOption(option);
    qreal top = 0;
    m_layout->beginLayout();
    for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, top));
        top += line.height();
    }
    m_layout->endLayout();
    m_layoutWidth = width;
    // Rounded up and never below one font line, so an empty text still takes a line's height;
    // lines summing to 33.2 give 34.
    m_layoutHeight = std::max(int(std::ceil(top)), fontMetrics().height());
    return *m_layout;
}

QStringList WrappedText::shownLines() const
{
    const QTextLayout &layout = laidOut(width());
    QStringList lines;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        lines.append(m_text.mid(line.textStart(), line.textLength()));
    }
    return lines;
}

QSize WrappedText::sizeHint() const
{
    // The preferred width is the text's single-line width, capped at preferredLineLength average
    // characters.
    const int width = std::min(fontMetrics().horizontalAdvance(m_text),
                               fontMetrics().averageCharWidth() * preferredLineLength);
    return QSize(width, heightForWidth(width));
}

QSize WrappedText::minimumSizeHint() const
{
    // The widget may shrink to no width, but never below one line in height.
    return QSize(0, fontMetrics().height());
}

bool WrappedText::hasHeightForWidth() const
{
    return true;
}

int WrappedText::heightForWidth(int width) const
{
    laidOut(width);
    return m_layoutHeight;
}

void WrappedText::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        forgetLayout();
    QWidget::changeEvent(event);
}

void WrappedText::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    // Only the lines in the exposed part are drawn: scrolling a long text stays cheap.
    laidOut(width()).draw(&painter, QPointF(), {}, event->rect());
}
