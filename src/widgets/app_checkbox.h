#pragma once

#include "theme/app_theme_data.h"

#include <QPointer>
#include <QWidget>

// How much the box is scaled when painted; the layout keeps the full box's space.
enum class CheckboxSize {
    mini,    // 0.5
    small,   // 0.7
    medium,  // 0.85
    regular, // 1.0
};

qreal checkboxScale(CheckboxSize size);

// A checkbox with a label beside it; a click anywhere on the row, or Space, toggles it. The box
// flips at once and then reports the new value; the value set last by the owner always wins.
class AppCheckbox final : public QWidget
{
    Q_OBJECT

public:
    // The compact box's layout space and the box drawn in it, before scaling.
    static constexpr int layoutSide = 32;
    static constexpr int boxSide = 18;
    static constexpr int labelGap = 8;

    AppCheckbox(bool value, CheckboxSize size, QWidget *label, QWidget *parent = nullptr);

    bool value() const { return m_value; }
    void setValue(bool value);
    CheckboxSize checkboxSize() const { return m_size; }
    void setCheckboxSize(CheckboxSize size);
    QWidget *label() const { return m_label; }
    // The box's area in this widget's coordinates, before scaling.
    QRect boxArea() const;

signals:
    void valueChanged(bool value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void toggle();

    bool m_value;
    CheckboxSize m_size;
    QPointer<QWidget> m_label;
    QWidget *m_box;
    AppThemeData::ColorScheme m_scheme;
    bool m_pressed = false;
    bool m_hovered = false;
    // Focus shows only when the keyboard brought it, as a click must leave no highlight behind.
    bool m_keyboardFocus = false;
};
