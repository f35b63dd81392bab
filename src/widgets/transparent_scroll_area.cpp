/*
 * Builds scroll areas that have no frame, no horizontal scroll bar and no background fill on the
 * viewport or the content. widgetResizable keeps the content as wide as the viewport.
 */
#include "widgets/transparent_scroll_area.h"

#include <QScrollArea>
#include <QVBoxLayout>

QScrollArea *transparentScrollArea(QWidget *content)
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(content);
    // setWidget() turns the content's background on.
    content->setAutoFillBackground(false);
    return scroll;
}

ScrollingColumn transparentScrollingColumn()
{
    auto *content = new QWidget;
    auto *rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // The closing stretch takes the spare height, so rows inserted before it stay at the top.
    rows->addStretch(1);
    return {transparentScrollArea(content), rows};
}
