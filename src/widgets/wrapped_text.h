#pragma once

#include <QStringList>
#include <QWidget>

#include <memory>

class QTextLayout;

// Text that may hold long runs without spaces (a path, a name or a message from a device or the
// engine), shown whole: plain, wrapped at word boundaries and inside a word too long for a line,
// and at line breaks, so that no text widens what holds it. Its height follows its width: put it
// where it can scroll.
class WrappedText final : public QWidget
{
    Q_OBJECT

public:
    // The width asked for, in average characters, when the text is longer than that.
    static constexpr int preferredLineLength = 40;

    explicit WrappedText(const QString &text = {}, QWidget *parent = nullptr);
    ~WrappedText() override;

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
    // The text broken into lines of `width`, one below the other. The last one is kept: layouts
    // and paints ask often, and a long text takes milliseconds to break.
    const QTextLayout &laidOut(int width) const;
    void forgetLayout();

    QString m_text;
    mutable std::unique_ptr<QTextLayout> m_layout;
    mutable int m_layoutWidth = 0;
    mutable int m_layoutHeight = 0;
};
