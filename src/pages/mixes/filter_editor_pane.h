#pragma once

#include "core/owner_callback.h"
#include "quor/api/transform.h"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <optional>
#include <utility>

class AppDropDown;
class CurveEditor;
class DeferredReport;
class FilterEditor;
class QHBoxLayout;
class QVBoxLayout;

// Edits one transform ("filter") of a layer: its target, its binding with the averaging option of
// a band, its curve type, and the curve itself in the curve editor (custom curves) or the filter
// editor (low-, high- and band-pass). A choice in a drop-down is reported at once; drags in the
// curve or filter editor are reported once the user has paused for 500 ms, or at once when the
// pane is hidden or goes first, so that no drag is lost when its panel closes. The working copy
// is reported whole; nothing is written to the engine.
//
// Needs a SignalHistory above it (the plot editors draw the binding's EQ history).
class FilterEditorPane final : public QWidget
{
    Q_OBJECT

public:
    using OnChanged = OwnerCallback<void(const LayerTransform &)>;

    static constexpr std::chrono::milliseconds reportDelay{500};
    static constexpr int optionDropDownWidth = 100;
    static constexpr QSize curveTypePreviewSize{60, 20};

    // `reportHolder` keeps the delayed report (the pane itself when null). A pane that floats in a
    // tool panel gives its anchor in the page, so that DeferredReport::flushAll on the page (an
    // editor taking in its waiting edits before save or undo) reaches a drag still waiting.
    FilterEditorPane(const LayerTransform &transform,
                     OnChanged onChanged,
                     QObject *reportHolder = nullptr,
                     QWidget *parent = nullptr);
    ~FilterEditorPane() override;

    // The working copy.
    const LayerTransform &transform() const { return m_transform; }
    // The owner's transform: one that differs from the working copy replaces it, and edits not
    // yet reported are dropped with it.
    void setTransform(const LayerTransform &transform);
    bool hasPendingReport() const;

    AppDropDown *targetDropDown() const { return m_targetDropDown; }
    AppDropDown *bindingDropDown() const { return m_bindingDropDown; }
    // Only while the binding is one of the four bands.
    AppDropDown *optionDropDown() const;
    AppDropDown *curveTypeDropDown() const { return m_curveTypeDropDown; }
    // One of the two is shown: the curve editor for a custom curve, else the filter editor.
    CurveEditor *curveEditor() const;
    FilterEditor *filterEditor() const;

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void chooseTarget(const QVariant &value);
    void chooseBinding(const QVariant &value);
    void chooseOption(const QVariant &value);
    void chooseCurveType(const QVariant &value);
    void takeCurve(const Curve &curve);
    void takeParameters(const CurveParameters &parameters);
    void editAtOnce(const LayerTransform &transform);
    void editWithDelay(const LayerTransform &transform);
    void showTransform();
    void showEditor();

    LayerTransform m_transform;
    OnChanged m_onChanged;
    QPointer<DeferredReport> m_report;

    AppDropDown *m_targetDropDown;
    AppDropDown *m_bindingDropDown;
    AppDropDown *m_optionDropDown;
    AppDropDown *m_curveTypeDropDown;
    QVBoxLayout *m_column;
    QPointer<CurveEditor> m_curveEditor;
    QPointer<FilterEditor> m_filterEditor;
    // What the editor's labels were made from, to rebuild them only when these change.
    std::optional<std::pair<Binding, Target>> m_labelled;
};
