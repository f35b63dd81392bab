#pragma once

#include <QWidget>

// The settings page; until it is built, an empty page area.
class Settings final : public QWidget
{
    Q_OBJECT

public:
    explicit Settings(QWidget *parent = nullptr);
};
