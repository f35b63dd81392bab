#pragma once

#include <QLabel>

enum class AppLabelStyle {
    normal,
};

// A text label in the theme's label style; its colour comes from the palette.
class AppLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit AppLabel(const QString &text,
                      AppLabelStyle style = AppLabelStyle::normal,
                      QWidget *parent = nullptr);

    // The label style's font, for text shown in another widget (an elided name).
    static QFont textFont();
};
