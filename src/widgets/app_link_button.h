#pragma once

#include <QAbstractButton>

// An underlined light-blue text link with the clickable hand over it.
class AppLinkButton final : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr QRgb linkColor = 0xFF40C4FF;

    explicit AppLinkButton(const QString &text, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
