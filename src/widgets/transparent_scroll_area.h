#pragma once

#include <QScrollArea>

// A frameless scroll area around `content` that paints no background of its own, so that the
// pane or dialog behind it shows through.
QScrollArea *transparentScrollArea(QWidget *content);
