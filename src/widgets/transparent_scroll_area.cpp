#include "widgets/transparent_scroll_area.h"

#include <QScrollArea>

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
