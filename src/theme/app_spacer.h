#pragma once

#include <QWidget>

#include <optional>

// A fixed empty gap, such as the 8 pixels between a control and its label. An absent dimension
// takes no space of its own.
class AppSpacer final : public QWidget
{
    Q_OBJECT

public:
    explicit AppSpacer(std::optional<int> width = std::nullopt,
                       std::optional<int> height = std::nullopt,
                       QWidget *parent = nullptr);

    QSize sizeHint() const override;

private:
    std::optional<int> m_width;
    std::optional<int> m_height;
};
