#include "widgets/app_list_tile_text.h"

#include "theme/app_material.h"

#include <QPainter>

namespace {

constexpr int subtitleFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

} // namespace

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
    return fontMetrics().elidedText(m_title, Qt::ElideRight, width());
}

int AppListTileText::subtitleHeight(int width) const
{
    if (!m_subtitle)
        return 0;
    return fontMetrics()
        .boundingRect(QRect(0, 0, std::max(1, width), 1 << 20), subtitleFlags, *m_subtitle)
        .height();
}

QSize AppListTileText::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    int width = metrics.horizontalAdvance(m_title);
    if (m_subtitle)
        width = std::max(width, metrics.horizontalAdvance(*m_subtitle));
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
    if (m_subtitle)
        painter.drawText(QRect(0, lineHeight, width(), height() - lineHeight),
                         subtitleFlags,
                         *m_subtitle);
}

void AppListTileText::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Layouts that size by hint alone (a window's, a grid's) would cut a wrapped subtitle; the
    // minimum height makes them give it the lines it needs at this width.
    if (m_subtitle)
        setMinimumHeight(heightForWidth(width()));
}
