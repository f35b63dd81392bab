#pragma once

#include <QStringList>
#include <QWidget>

#include <optional>
#include <utility>

class QTextLayout;

// Text that carries what a device sent (a health warning, a message naming the device), shown
// whole: plain, wrapped at word boundaries and inside a word too long for a line, and at line
// breaks, so that no text widens what holds it. Its height follows its width: put it where it
// can scroll.
class WrappedDeviceText final : public QWidget
{
    Q_OBJECT

public:
    // The width asked for, in average characters, when the text is longer than that.
    static constexpr int preferredLineLength = 40;

    explicit WrappedDeviceText(const QString &text = {}, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    // The lines as drawn at the current width.
    QStringList shownLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Breaks the text into lines of `width`, one below the other; returns their total height.
    qreal layOut(QTextLayout &layout, int width) const;

    QString m_text;
    // The last width asked about and its height: layouts ask often, and a long text takes a
    // while to break.
    mutable std::optional<std::pair<int, int>> m_heightForWidth;
};
