#pragma once

#include <QWidget>

// The scenes page; until it is built, an empty page area.
class Scenes final : public QWidget
{
    Q_OBJECT

public:
    explicit Scenes(QWidget *parent = nullptr);
};
