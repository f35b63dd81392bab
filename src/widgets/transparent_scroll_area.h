#pragma once

#include <QScrollArea>

class QVBoxLayout;

// A frameless scroll area around `content` that paints no background of its own, so that the
// pane or dialog behind it shows through.
QScrollArea *transparentScrollArea(QWidget *content);

// A column of rows kept at the top of a transparent scroll area. Rows go before the column's
// closing stretch: rows->insertWidget(rows->count() - 1, row).
struct ScrollingColumn
{
    QScrollArea *area;
    QVBoxLayout *rows;
};
ScrollingColumn transparentScrollingColumn();
