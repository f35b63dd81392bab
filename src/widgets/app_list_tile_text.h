#pragma once

#include <QStringList>
#include <QWidget>

#include <optional>

// The text block of a list row: the title on one line, cut with an ellipsis when too long, over
// an optional subtitle that wraps, cut with an ellipsis on the last line its height holds.
class AppListTileText final : public QWidget
{
    Q_OBJECT

public:
    explicit AppListTileText(const QString &title,
                             std::optional<QString> subtitle = std::nullopt,
                             QWidget *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    std::optional<QString> subtitle() const { return m_subtitle; }
    void setSubtitle(std::optional<QString> subtitle);
    // The title as it fits the current width.
    QString shownTitle() const;
    // The subtitle's lines as they fit the current size.
    QStringList shownSubtitleLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int subtitleHeight(int width) const;
    QStringList subtitleLines(int width, qsizetype maxLines) const;

    QString m_title;
    std::optional<QString> m_subtitle;
};
