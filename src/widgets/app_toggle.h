#pragma once

#include "theme/app_theme_data.h"

#include <QWidget>

// An on/off switch 20 high. A click or Space reports the opposite of the shown value through
// valueChanged; the switch shows the new value once its owner sets it. Without a handler it is
// disabled (setEnabled(false)).
class AppToggle final : public QWidget
{
    Q_OBJECT

public:
    explicit AppToggle(bool value = false, QWidget *parent = nullptr);

    bool value() const { return m_value; }
    void setValue(bool value);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void valueChanged(bool value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool m_value;
    bool m_pressed = false;
    AppThemeData::ColorScheme m_scheme;
};
