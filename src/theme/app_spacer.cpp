/*
 * An empty widget of fixed size. Each given dimension is pinned with a Fixed size policy; an
 * absent one stays Preferred and reports 0 in the size hint.
 */
#include "theme/app_spacer.h"

AppSpacer::AppSpacer(std::optional<int> width, std::optional<int> height, QWidget *parent)
    : QWidget(parent)
    , m_width(width)
    , m_height(height)
{
    setSizePolicy(width ? QSizePolicy::Fixed : QSizePolicy::Preferred,
                  height ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    if (width)
        setFixedWidth(*width);
    if (height)
        setFixedHeight(*height);
}

QSize AppSpacer::sizeHint() const
{
    return QSize(m_width.value_or(0), m_height.value_or(0));
}
