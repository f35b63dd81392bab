#pragma once

#include <QFont>
#include <QStaticText>
#include <QWidget>

// One line of plain text, cut with an ellipsis where it does not fit. Names typed by users or
// sent by devices are shown through it: never read as markup, never wider than their space.
class ElidedLabel final : public QWidget
{
    Q_OBJECT

public:
    explicit ElidedLabel(const QString &text = {}, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    // The text as it fits the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    // The shown text as last cut and laid out, for the width and font it was cut for: a label
    // under an animation repaints every frame without its text changing.
    const QStaticText &laidOut() const;

    mutable QStaticText m_shown;
    mutable int m_shownWidth = -1;
    mutable QFont m_shownFont;
};
