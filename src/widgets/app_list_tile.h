#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

class AppListTileText;

// A list row: optional leading widget, the title and subtitle taking the remaining width, and
// an optional trailing widget, inside 8 pixels of padding. A selected row has the darker
// background. A tappable row takes clicks anywhere in its padded area and reports them through
// `tapped`; the pointer over it is the given cursor, else the clickable hand when tappable,
// else whatever the surroundings show.
class AppListTile final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int padding = 8;
    static constexpr int gap = 8;

    explicit AppListTile(const QString &title,
                         std::optional<QString> subtitle = std::nullopt,
                         QWidget *parent = nullptr);

    AppListTileText *text() const { return m_text; }
    void setTitle(const QString &title);
    void setSubtitle(std::optional<QString> subtitle);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isTappable() const { return m_tappable; }
    void setTappable(bool tappable);
    std::optional<Qt::CursorShape> mouseCursor() const { return m_mouseCursor; }
    void setMouseCursor(std::optional<Qt::CursorShape> cursor);
    QWidget *leading() const { return m_leading; }
    // Takes ownership; the previous widget is deleted. Null removes it.
    void setLeading(QWidget *leading);
    QWidget *trailing() const { return m_trailing; }
    void setTrailing(QWidget *trailing);

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void updateCursor();
    QWidget *sideBox(QWidget *widget, bool leading);

    AppListTileText *m_text;
    QPointer<QWidget> m_leading;
    QPointer<QWidget> m_trailing;
    QPointer<QWidget> m_leadingSide;
    QPointer<QWidget> m_trailingSide;
    bool m_selected = false;
    bool m_tappable = false;
    bool m_pressed = false;
    std::optional<Qt::CursorShape> m_mouseCursor;
};
