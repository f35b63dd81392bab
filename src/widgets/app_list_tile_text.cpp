/*
 * Draws a title line over a wrapped subtitle and tells layouts how tall that is at a given width.
 * Size queries lay out the subtitle with no line limit. Painting wraps it to the current width,
 * caps the line count by the height left under the title, and elides the last line kept. The
 * setters ask for new geometry as well as a repaint, because the height depends on the text.
 */
#include "widgets/app_list_tile_text.h"

#include "theme/app_material.h"

#include <QPainter>
#include <QTextLayout>

#include <limits>

AppListTileText::AppListTileText(const QString &title,
                                 std::optional<QString> subtitle,
                                 QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_subtitle(std::move(subtitle))
{
    setFont(AppMaterial::themeData().textTheme.bodySmall);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void AppListTileText::setTitle(const QString &title)
{
    m_title = title;
    updateGeometry();
    update();
}

void AppListTileText::setSubtitle(std::optional<QString> subtitle)
{
    m_subtitle = std::move(subtitle);
    updateGeometry();
    update();
}

QString AppListTileText::shownTitle() const
{
    // Elided to the widget's actual width, not to its hint.
    return fontMetrics().elidedText(m_title, Qt::ElideRight, width());
}

QStringList AppListTileText::shownSubtitleLines() const
{
    const int lineHeight = fontMetrics().height();
    // Rows under the title, at least one: a height of 48 with 16-pixel lines gives (48 - 16) / 16
    // = 2.
    return subtitleLines(width(), std::max(1, (height() - lineHeight) / lineHeight));
}

// Wrapped at word boundaries, and inside a word longer than the line, so that a device's
// unbroken text never runs past the row.
QStringList AppListTileText::subtitleLines(int width, qsizetype maxLines) const
{
    if (!m_subtitle)
        return {};
    const QFontMetrics metrics = fontMetrics();
    QTextLayout layout(*m_subtitle, font());
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // At least one pixel, so a widget of zero width still gives each line a positive width.
        line.setLineWidth(std::max(1, width));
        // The line that would reach the cap takes all the remaining text, elided to one line, so
        // the list never holds more than maxLines entries.
        if (lines.size() + 1 == maxLines) {
            lines.append(
                metrics.elidedText(m_subtitle->mid(line.textStart()), Qt::ElideRight, width));
            break;
        }
        lines.append(m_subtitle->mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return lines;
}

int AppListTileText::subtitleHeight(int width) const
{
    // No line limit: the full wrapped count, with nothing elided.
    const qsizetype lines = subtitleLines(width, std::numeric_limits<qsizetype>::max()).size();
    return int(lines) * fontMetrics().height();
}

QSize AppListTileText::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    int width = metrics.horizontalAdvance(m_title);
    if (m_subtitle)
        width = std::max(width, metrics.horizontalAdvance(*m_subtitle));
    // The hint's width fits each text unwrapped; its height follows from that width.
    return QSize(width, heightForWidth(width));
}

QSize AppListTileText::minimumSizeHint() const
{
    // The title gives way to an ellipsis, so the block can shrink to nothing in width.
    return QSize(0, fontMetrics().height());
}

bool AppListTileText::hasHeightForWidth() const
{
    return true;
}

int AppListTileText::heightForWidth(int width) const
{
    // One title line plus every wrapped subtitle line at that width.
    return fontMetrics().height() + subtitleHeight(width);
}

void AppListTileText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const int lineHeight = fontMetrics().height();
    painter.drawText(QRect(0, 0, width(), lineHeight),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     shownTitle());
    int top = lineHeight;
    for (const QString &line : shownSubtitleLines()) {
        // Single-line, because each string is already one wrapped line.
        painter.drawText(QRect(0, top, width(), lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         line);
        top += lineHeight;
    }
}

void AppListTileText::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Layouts that size by hint alone (a window's, a grid's) would cut a wrapped subtitle; the
    // minimum height makes them give it the lines it needs at this width.
    if (m_subtitle)
        setMinimumHeight(heightForWidth(width()));
}
