#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class AppIcon;
class AppIconButton;
class ElidedLabel;
class QLabel;
class QVBoxLayout;

// One layer of an effect mix as a dense expandable tile: the expand arrow, the layer's name,
// and at the right a pencil that asks to rename the layer and, while the layer may be removed,
// a minus that asks to remove it. A click on the tile's header row expands or collapses it;
// expanded, the tile shows the body that its builder makes, and collapsing discards that body.
// While the tile is collapsed, a note under the header tells about a layer that cannot run as
// the user may expect; expanded, the body says it.
class LayerTile final : public QWidget
{
    Q_OBJECT

public:
    using BodyBuilder = std::function<QWidget *()>;

    static constexpr int headerHeight = 40;
    static constexpr int horizontalPadding = 8;
    static constexpr int gap = 8;
    static constexpr int trailingWidth = 50;

    LayerTile(const QString &name, BodyBuilder buildBody, QWidget *parent = nullptr);

    QString name() const;
    void setName(const QString &name);
    bool isRemovable() const;
    void setRemovable(bool removable);
    // An empty note shows nothing.
    QString note() const;
    void setNote(const QString &note);

    bool isExpanded() const { return m_body != nullptr; }
    void setExpanded(bool expanded);
    // The body while expanded, else null.
    QWidget *body() const { return m_body; }

    // The row that a click expands or collapses.
    QWidget *header() const { return m_header; }
    AppIconButton *renameButton() const { return m_renameButton; }
    AppIconButton *removeButton() const { return m_removeButton; }
    QLabel *noteLabel() const { return m_note; }

signals:
    void renameRequested();
    void removeRequested();

private:
    void showNote();

    BodyBuilder m_buildBody;
    QWidget *m_header;
    AppIcon *m_arrow;
    ElidedLabel *m_name;
    AppIconButton *m_renameButton;
    AppIconButton *m_removeButton;
    QLabel *m_note;
    QVBoxLayout *m_column;
    QPointer<QWidget> m_body;
};
