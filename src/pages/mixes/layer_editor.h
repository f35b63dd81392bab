#pragma once

#include "core/owner_callback.h"
#include "quor/api/effect_color.h"
#include "quor/api/effect_mix.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class AppIconButton;
class BlendModeChooser;
class EffectChooser;
class EffectParameterEditor;
class FilterPanel;
class QLabel;
class QVBoxLayout;
class Section;
class ToolPanelController;

// Edits one layer of an effect mix on a card: its blend mode, its effect chosen from the
// library (the layer then carries the engine's embedded copy), the values of the effect's
// parameters, and its filters, each a FilterPanel with a button that removes it, below a button
// that adds one. A layer without an effect, or whose effect is gone from the library, says so
// and stays editable. Every change is reported through onChanged as the whole new layer; the
// editor writes nothing to the engine.
//
// The library's effect list is read once. An effect choice or a new filter completes later;
// an answer that arrives once the editor is gone or shows another layer is dropped.
class LayerEditor final : public QWidget
{
    Q_OBJECT

public:
    using OnChanged = OwnerCallback<void(const Layer &)>;

    // `toolPanelController` keeps one parameter panel open at a time (the filter panels open
    // beside it); `toolPanelArea` confines all of them. `storageKey` names the layer shown.
    LayerEditor(const EffectColorScheme &colorScheme,
                const Layer &layer,
                ToolPanelController *toolPanelController,
                QWidget *toolPanelArea,
                const QString &storageKey,
                OnChanged onChanged,
                QWidget *parent = nullptr);
    // Reports the edits still waiting in its parameter editors and filter panels first.
    ~LayerEditor() override;

    // The working copy.
    const Layer &layer() const { return m_layer; }
    const QString &storageKey() const { return m_storageKey; }
    // The owner's new value of the layer shown: one that differs from the value handed in last
    // becomes the working copy.
    void setLayer(const Layer &layer);
    // Shows another layer, as a new editor would: the effect list is read again, open filter
    // panels close, and answers still on their way for the previous layer are dropped, as are
    // edits still waiting (an owner that wants them takes them in first with
    // DeferredReport::flushAll on this editor).
    void showLayer(const QString &storageKey, const Layer &layer);
    void setColorScheme(const EffectColorScheme &colorScheme);
    // For an editor about to go: reports the edits still waiting to the owner without showing
    // them, as the widgets around it may already be torn down.
    void handOverWaitingEdits();

    BlendModeChooser *blendModeChooser() const { return m_blendModeChooser; }
    // Null until the library's list has arrived, and while it is empty.
    EffectChooser *effectChooser() const;
    // The text about a missing effect; null while there is nothing to say.
    QLabel *effectNotice() const;
    const QList<EffectParameterEditor *> &parameterEditors() const { return m_parameterEditors; }
    QList<FilterPanel *> filterPanels() const;
    AppIconButton *addFilterButton() const { return m_addFilterButton; }
    QList<AppIconButton *> removeFilterButtons() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct FilterRow
    {
        QWidget *row;
        FilterPanel *panel;
        AppIconButton *removeButton;
    };

    void showWorkingCopy();
    void showEffect();
    void showParameters();
    void showFilters();
    FilterRow makeFilterRow(const LayerTransform &transform, int index);
    void dropFilterRow(qsizetype index);
    void readEffectList();
    QCoro::Task<> loadEffectItems(quint64 generation);
    QCoro::Task<> changeEffect(QString id, quint64 generation);
    QCoro::Task<> addFilter(quint64 generation);
    void changeParameter(qsizetype index, const EffectParameter &parameter);
    void changeTransform(qsizetype index, const LayerTransform &transform);
    void removeTransform(qsizetype index);
    // Whether waiting edits changed the working copy.
    bool takeInWaitingEdits();
    void edit(const Layer &layer);

    EffectColorScheme m_colorScheme;
    Layer m_ownerLayer;
    Layer m_layer;
    ToolPanelController *m_toolPanelController;
    QPointer<QWidget> m_toolPanelArea;
    QString m_storageKey;
    OnChanged m_onChanged;
    // None until the library's list has arrived.
    std::optional<QList<EffectItem>> m_effectItems;
    // Counts the layers shown: an answer started for an earlier one is dropped.
    quint64 m_generation = 0;

    BlendModeChooser *m_blendModeChooser;
    EffectChooser *m_effectChooser;
    QLabel *m_effectNotice;
    QVBoxLayout *m_parameterColumn;
    QList<EffectParameterEditor *> m_parameterEditors;
    QVBoxLayout *m_filterColumn;
    QList<FilterRow> m_filterRows;
    bool m_goingAway = false;
    AppIconButton *m_addFilterButton;
    Section *m_filterSection;
};
