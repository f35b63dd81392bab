#pragma once

#include "core/owner_callback.h"
#include "quor/api/effect_color.h"
#include "quor/api/effect_mix.h"

#include <QCoro/QCoroTask>
#include <QMargins>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <optional>

class AppIconButton;
class AppPulldownButton;
class LayerTile;
class ReorderableList;
class ToolPanelController;

// Edits the layers of one effect mix: one expandable tile per layer, reordered by dragging a
// tile, renamed with the pencil and removed with the minus while two or more layers remain;
// expanded, a tile holds the layer's editor. With the header shown the pane also adds layers,
// loads a library mix in place of the current one and saves the layers as a new library mix.
//
// The pane never stores the mix it edits: every change reaches the owner once, as the whole new
// mix. Only "Save to Library As" writes, and it writes a new mix under a new id.
class EffectMixPane final : public QWidget
{
    Q_OBJECT

public:
    using OnChanged = OwnerCallback<void(const EffectMix &)>;

    // `toolPanelArea` confines the layer editors' floating panels.
    EffectMixPane(EffectColorScheme colorScheme,
                  EffectMix effectMix,
                  OnChanged onChanged,
                  ToolPanelController *toolPanelController,
                  QWidget *toolPanelArea,
                  bool showHeader,
                  const QMargins &margin,
                  QWidget *parent = nullptr);
    ~EffectMixPane() override;

    const EffectMix &effectMix() const { return m_effectMix; }
    // The owner's mix: one that differs from the working copy replaces it. Answers still
    // awaited for a mix with another id are dropped when they arrive.
    void setEffectMix(const EffectMix &mix);
    // The scheme the layers are shown in, when the owner's scheme changes under the pane.
    void setColorScheme(const EffectColorScheme &colorScheme);
    const EffectColorScheme &colorScheme() const { return m_colorScheme; }

    ReorderableList *layerList() const { return m_layerList; }
    // Null for an index without a layer.
    LayerTile *layerTile(int index) const;
    // Null without the header.
    AppIconButton *addLayerButton() const { return m_addLayerButton; }
    AppPulldownButton *actionsButton() const { return m_actionsButton; }

private:
    QWidget *buildHeader();
    QWidget *buildLayerTile(const QString &key);
    QWidget *layerEditor(const QString &key);
    void showLayers();
    QString noteFor(const Layer &layer) const;
    QStringList freshKeys(qsizetype count);

    void reorderLayers(int from, int to);
    void updateLayer(const QString &key, const Layer &layer);
    void removeLayer(const QString &key);
    void renameLayer(const QString &key);
    void renameLayerTo(const QString &key, const QString &name);
    void updateEffectMix(const EffectMix &mix, const QStringList &keys);
    QCoro::Task<> addLayer();
    void saveToLibrary();
    void saveCopyToLibrary(const QString &name);
    void loadFromLibrary();
    QCoro::Task<> load(EffectMixItem item);
    QCoro::Task<> readLibraryEffects();

    EffectColorScheme m_colorScheme;
    EffectMix m_effectMix;
    OnChanged m_onChanged;
    ToolPanelController *m_toolPanelController;
    QWidget *m_toolPanelArea;
    // One key per layer, in the layers' order: a layer keeps its tile, and the tile its editor,
    // while layers are reordered, renamed, added or removed.
    QStringList m_layerKeys;
    quint64 m_lastKey = 0;
    // Counts the mixes shown: an answer awaited for an earlier one is not applied.
    quint64 m_mixSerial = 0;
    bool m_goingAway = false;
    quint64 m_loadSerial = 0;
    // The ids of the library's effects, once read.
    std::optional<QSet<QString>> m_libraryEffectIds;
    AppIconButton *m_addLayerButton = nullptr;
    AppPulldownButton *m_actionsButton = nullptr;
    ReorderableList *m_layerList = nullptr;
};
