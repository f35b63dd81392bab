#pragma once

#include <QWidget>

// The library page; until it is built, an empty page area.
class Library final : public QWidget
{
    Q_OBJECT

public:
    explicit Library(QWidget *parent = nullptr);
};
