#pragma once

#include "theme/app_theme_data.h"

#include <QAbstractButton>

enum class AppButtonStyle {
    // Filled with the theme's accent colour.
    primary,
    // The theme's own button look.
    secondary,
    // Filled with the danger red.
    destructive,
};

// The application's raised text button. A button without a handler is disabled
// (setEnabled(false)): it shows the disabled look and ignores presses.
class AppButton final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit AppButton(const QString &text,
                       AppButtonStyle style,
                       QWidget *parent = nullptr);

    AppButtonStyle buttonStyle() const { return m_style; }
    void setButtonStyle(AppButtonStyle style);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QColor backgroundColor() const;
    QMargins effectivePadding() const;

    AppButtonStyle m_style;
    AppThemeData::ElevatedButtonTheme m_theme;
    AppThemeData::VisualDensity m_density;
    bool m_hovered = false;
    // Focus shows only when the keyboard brought it, as a click must leave no highlight behind.
    bool m_keyboardFocus = false;
};
