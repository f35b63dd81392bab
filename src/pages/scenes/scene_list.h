#pragma once

#include "quor/api/scene.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class AppIconButton;
class AppListTile;
class AppPulldownButton;
class LibraryListPage;
struct LibraryListEntry;

// The left panel of the scenes page: the scenes in their stored order under a header with the
// add button, each row with its play button, its name and its menu (rename, duplicate, delete,
// add a MIDI binding). The selected scene's row is shaded and the active scene's play icon is
// green. Rows are put in order by dragging. The list keeps nothing of its own: every action
// goes to the page through a callback, and the page hands the list its new values.
class SceneList final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int headerHeight = 48;
    static constexpr int titleIndent = 10;
    static constexpr qreal playIconSize = 24;
    static constexpr QRgb activeColor = 0xFF64FF64;
    static constexpr QRgb inactiveColor = 0x44FFFFFF;

    struct Callbacks
    {
        std::function<void(int oldIndex, int newIndex)> onReorder;
        std::function<void()> onCreate;
        std::function<void(qint64 sceneId)> onRename;
        std::function<void(qint64 sceneId)> onDuplicate;
        std::function<void(qint64 sceneId)> onDelete;
        std::function<void(qint64 sceneId)> onSelect;
        std::function<void(qint64 sceneId)> onActivate;
    };

    explicit SceneList(Callbacks callbacks, QWidget *parent = nullptr);
    ~SceneList() override;

    void setValues(const QList<SceneItem> &scenes,
                   std::optional<qint64> selectedSceneId,
                   std::optional<qint64> activeSceneId);

    const QList<SceneItem> &scenes() const { return m_scenes; }
    // The list panel, whose dialogs the page also uses.
    LibraryListPage *panel() const { return m_panel; }
    AppIconButton *addButton() const;
    // The rows, top first.
    QList<AppListTile *> rows() const;
    // Null for a scene that is not listed.
    AppListTile *row(qint64 sceneId) const;
    AppIconButton *playButton(qint64 sceneId) const;
    AppPulldownButton *menu(qint64 sceneId) const;

private:
    QWidget *buildPlayButton(const LibraryListEntry &entry);
    void updateAddGlow();
    std::optional<qint64> sceneIdOf(const QString &key) const;

    Callbacks m_callbacks;
    LibraryListPage *m_panel;
    QList<SceneItem> m_scenes;
    std::optional<qint64> m_selectedSceneId;
    std::optional<qint64> m_activeSceneId;
};
