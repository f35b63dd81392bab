/*
 * Edits one layer transform. A row of drop-downs for target, binding, EQ option and curve type
 * sits above either a CurveEditor, for custom curves, or a FilterEditor, for parametric types.
 * Drop-down choices are reported to the owner at once. Curve and parameter drags update the
 * working copy and restart a DeferredReport, so a drag is reported after the delay, when the panel
 * hides, or when the pane is destroyed. showTransform is the only path that brings the controls in
 * line with m_transform, and through showEditor it swaps the editor when the curve type moves
 * between custom and the parametric types.
 */
#include "pages/mixes/filter_editor_pane.h"

#include "data/curve_extensions.h"
#include "data/transform_extensions.h"
#include "widgets/app_drop_down.h"
#include "widgets/curve_editor.h"
#include "widgets/deferred_report.h"
#include "widgets/filter_editor.h"
#include "widgets/mini_curve.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace {

constexpr int filterPaneMargin = 8;
constexpr QMarginsF filterPanePreviewInsets{4, 4, 4, 4};

constexpr std::array filterPaneTargets{
    Target::opacity, Target::brightness, Target::saturation, Target::hue};
constexpr std::array filterPaneCurveTypes{
    CurveType::lowPass, CurveType::highPass, CurveType::bandPass, CurveType::custom};
// These are the EQ option drop-down's entries, listed in the order shown.
constexpr std::array filterPaneOptions{EqBindingOption::instant,
                                       EqBindingOption::average1,
                                       EqBindingOption::average2,
                                       EqBindingOption::average3,
                                       EqBindingOption::average4,
                                       EqBindingOption::average5};

// The binding drop-down's entries are the binding variants up to the four bands, whose tags
// follow the same order; a band entry carries the instant option.
constexpr int filterPaneBindingEntries = 6;

// Index 0, like any index without a case, gives Beat, the fallback that
// filterPaneBindingEntryIndex also uses.
Binding filterPaneBindingEntry(int index)
{
    switch (index) {
    case 1:
        return Binding_Downbeat();
    case 2:
        return Binding_EqHigh(EqBindingOption::instant);
    case 3:
        return Binding_EqMidHigh(EqBindingOption::instant);
    case 4:
        return Binding_EqMidLow(EqBindingOption::instant);
    case 5:
        return Binding_EqLow(EqBindingOption::instant);
    default:
        return Binding_Beat();
    }
}

// The entry that shows a binding: its band whatever the option, and "Beat" for the bindings
// that the drop-down does not offer.
int filterPaneBindingEntryIndex(const Binding &binding)
{
    const auto tag = int(binding.tag());
    // A band binding with, say, average3 shares its tag with the instant variant, so it shows the
    // band's entry. A tag of 6 or more shows entry 0.
    return tag < filterPaneBindingEntries ? tag : 0;
}

// Beat bindings lock the curve's first and last keys in the curve editor.
bool filterPaneIsBeat(const Binding &binding)
{
    return binding.is<Binding_Beat>() || binding.is<Binding_Downbeat>();
}

// The fixed shapes that the curve-type drop-down shows beside each type.
CurveParameters filterPanePreviewParameters(CurveType type)
{
    switch (type) {
    case CurveType::lowPass:
        return CurveParameters_LowPass(0.6, 0.1, 0, 1);
    case CurveType::highPass:
        return CurveParameters_HighPass(0.4, 0.1, 0, 1);
    case CurveType::bandPass:
        return CurveParameters_BandPass(0.3, 0.1, 0.7, 0.1, 0, 1);
    case CurveType::custom:
        break;
    }
    return CurveParameters_Custom();
}

QList<AppDropDownItem> filterPaneCurveTypeItems(const QWidget *context)
{
    QList<AppDropDownItem> items;
    for (CurveType type : filterPaneCurveTypes) {
        // The lambda keeps its own copy of the preview curve and builds a new MiniCurve each time
        // it is called.
        const Curve preview = Curve::fromParameters(filterPanePreviewParameters(type));
        items.append({.value = int(type),
                      .label = CurveTypeToString::toLocalizedString(type, context),
                      .labelWidget = {},
                      .trailing = [preview]() -> QWidget * {
                          auto *curve = new MiniCurve(preview, filterPanePreviewInsets);
                          curve->setFixedSize(FilterEditorPane::curveTypePreviewSize);
                          return curve;
                      }});
    }
    return items;
}

PlotEditor::Labels filterPaneLabels(const LayerTransform &transform, const QWidget *context)
{
    const QStringList ticks = BindingAxisLabels::tickLabels(transform.binding(), context);
    return {.yAxisLabel = TargetToString::toLocalizedString(transform.target(), context),
            .xAxisLabel = BindingToString::toLocalizedString(transform.binding(), context),
            .xAxisTickLabels = ticks.isEmpty() ? std::nullopt : std::optional(ticks)};
}

// A drop-down rebuilds its label on every selection; a curve drag, which changes none of them,
// must not rebuild four labels per pointer movement.
void filterPaneSelect(AppDropDown *dropDown, const QVariant &selection)
{
    if (dropDown->selection() != selection)
        dropDown->setSelection(selection);
}

} // namespace

FilterEditorPane::FilterEditorPane(const LayerTransform &transform,
                                   OnChanged onChanged,
                                   QObject *reportHolder,
                                   QWidget *parent)
    : QWidget(parent)
    , m_transform(transform)
    , m_onChanged(std::move(onChanged))
    , m_report(new DeferredReport(
          reportDelay, [this] { m_onChanged(m_transform); }, reportHolder ? reportHolder : this))
    , m_targetDropDown(new AppDropDown)
    , m_bindingDropDown(new AppDropDown)
    , m_optionDropDown(new AppDropDown)
    , m_curveTypeDropDown(new AppDropDown)
    , m_column(new QVBoxLayout(this))
{
    QList<AppDropDownItem> targetItems;
    for (Target target : filterPaneTargets)
        targetItems.append({.value = int(target),
                            .label = TargetToString::toLocalizedString(target, this),
                            .labelWidget = {},
                            .trailing = {}});
    m_targetDropDown->setItems(targetItems);

    QList<AppDropDownItem> bindingItems;
    // Entry values are indices, which chooseBinding maps back through filterPaneBindingEntry.
    for (int index = 0; index < filterPaneBindingEntries; ++index)
        bindingItems.append(
            {.value = index,
             .label = BindingToString::toLocalizedString(filterPaneBindingEntry(index), this),
             .labelWidget = {},
             .trailing = {}});
    m_bindingDropDown->setItems(bindingItems);

    QList<AppDropDownItem> optionItems;
    for (EqBindingOption option : filterPaneOptions)
        optionItems.append({.value = int(option),
                            .label = EqBindingOptionLabel::label(option),
                            .labelWidget = {},
                            .trailing = {}});
    m_optionDropDown->setItems(optionItems);
    m_optionDropDown->setButtonWidth(optionDropDownWidth);

    m_curveTypeDropDown->setItems(filterPaneCurveTypeItems(this));
    // It takes the width the other drop-downs leave, rather than the width of its entries with
    // their previews, which the panel does not have beside them.
    m_curveTypeDropDown->setFillWidth(true);

    m_column->setContentsMargins(0, filterPaneMargin, 0, filterPaneMargin);
    m_column->setSpacing(filterPaneMargin);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_targetDropDown);
    row->addWidget(m_bindingDropDown);
    row->addWidget(m_optionDropDown);
    row->addWidget(m_curveTypeDropDown, 1);
    m_column->addLayout(row);

    connect(m_targetDropDown, &AppDropDown::selected, this, &FilterEditorPane::chooseTarget);
    connect(m_bindingDropDown, &AppDropDown::selected, this, &FilterEditorPane::chooseBinding);
    connect(m_optionDropDown, &AppDropDown::selected, this, &FilterEditorPane::chooseOption);
    connect(m_curveTypeDropDown, &AppDropDown::selected, this, &FilterEditorPane::chooseCurveType);
    // Besides selecting the entries, this first call creates the editor below the row.
    showTransform();
}

FilterEditorPane::~FilterEditorPane()
{
    // A pending drag is reported before the pane goes. The report is deleted even when another
    // object holds it, because its callback uses this pane.
    if (m_report) {
        m_report->flush();
        delete m_report;
    }
}

void FilterEditorPane::setTransform(const LayerTransform &transform)
{
    // An equal transform changes nothing and reports nothing.
    if (transform == m_transform)
        return;
    m_transform = transform;
    showTransform();
}

bool FilterEditorPane::hasPendingReport() const
{
    return m_report && m_report->isPending();
}

CurveEditor *FilterEditorPane::curveEditor() const
{
    return m_curveEditor;
}

FilterEditor *FilterEditorPane::filterEditor() const
{
    return m_filterEditor;
}

AppDropDown *FilterEditorPane::optionDropDown() const
{
    // The option drop-down is hidden for bindings without an EQ option, and callers then get null.
    return m_optionDropDown->isHidden() ? nullptr : m_optionDropDown;
}

void FilterEditorPane::hideEvent(QHideEvent *event)
{
    // Its panel closed: the drag waiting to be reported is the user's last word on it. It is
    // reported on the next turn, because a hide also comes from a window being torn down, where
    // the layer it reaches must not be rebuilt; the report then goes with its panel. A minimised
    // window hides the pane too, but changes nothing.
    if (!event->spontaneous() && m_report) {
        // Using the report as the context drops the call if the report is destroyed first.
        QTimer::singleShot(0, m_report, [report = m_report.data()] { report->flush(); });
    }
    QWidget::hideEvent(event);
}

void FilterEditorPane::chooseTarget(const QVariant &value)
{
    // The drop-down's value is the target's integer, set when the entries were built.
    editAtOnce(m_transform.copyWith({.target = Target(value.toInt())}));
}

void FilterEditorPane::chooseBinding(const QVariant &value)
{
    editAtOnce(m_transform.copyWith({.binding = filterPaneBindingEntry(value.toInt())}));
}

void FilterEditorPane::chooseOption(const QVariant &value)
{
    // Option entries are offered only for EQ bindings; any other binding ignores a choice.
    if (!TransformBindingUtil::eqBindingOption(m_transform.binding()))
        return;
    editAtOnce(m_transform.copyWith({.binding = TransformBindingUtil::withEqBindingOption(
                                         m_transform.binding(), EqBindingOption(value.toInt()))}));
}

void FilterEditorPane::chooseCurveType(const QVariant &value)
{
    const auto type = CurveType(value.toInt());
    // Choosing the current type again keeps hand-tuned parameters instead of resetting them to
    // defaults.
    if (type == m_transform.curveParameters().curveType())
        return;
    const CurveParameters parameters = CurveParameters::fromType(type);
    editAtOnce(m_transform.copyWith(
        {.curve = Curve::fromParameters(parameters), .curveParameters = parameters}));
}

void FilterEditorPane::takeCurve(const Curve &curve)
{
    // A custom curve keeps its stored parameters; only the curve's points change.
    editWithDelay(m_transform.copyWith({.curve = curve}));
}

void FilterEditorPane::takeParameters(const CurveParameters &parameters)
{
    // The curve is derived from the parameters, so the two always match for parametric types.
    editWithDelay(m_transform.copyWith(
        {.curve = Curve::fromParameters(parameters), .curveParameters = parameters}));
}

void FilterEditorPane::editAtOnce(const LayerTransform &transform)
{
    m_transform = transform;
    showTransform();
    // A drag still waiting is not cancelled: it reports the working copy, this change included.
    m_onChanged(m_transform);
}

void FilterEditorPane::editWithDelay(const LayerTransform &transform)
{
    m_transform = transform;
    showTransform();
    // Each call restarts the delay, so a drag of many movements is reported once, after the
    // movements pause for the report delay.
    if (m_report)
        m_report->restart();
}

void FilterEditorPane::showTransform()
{
    const Binding &binding = m_transform.binding();
    filterPaneSelect(m_targetDropDown, int(m_transform.target()));
    filterPaneSelect(m_bindingDropDown, filterPaneBindingEntryIndex(binding));
    const std::optional<EqBindingOption> option = TransformBindingUtil::eqBindingOption(binding);
    // The option drop-down is shown only when the binding carries an EQ option.
    m_optionDropDown->setVisible(option.has_value());
    if (option)
        filterPaneSelect(m_optionDropDown, int(*option));
    filterPaneSelect(m_curveTypeDropDown, int(m_transform.curveParameters().curveType()));
    showEditor();
}

void FilterEditorPane::showEditor()
{
    const bool custom = m_transform.curveParameters().curveType() == CurveType::custom;
    const Binding &binding = m_transform.binding();
    // Labels, binding and key locking are refreshed only when the binding or target changes. Curve
    // drags change neither, so they skip this work.
    const bool relabel = m_labelled != std::pair(binding, m_transform.target());
    m_labelled = std::pair(binding, m_transform.target());

    // Each switch deletes the other editor and adds the new one to the column, so the pane holds
    // one editor at a time.
    if (custom && !m_curveEditor) {
        delete m_filterEditor;
        m_curveEditor = new CurveEditor(filterPaneLabels(m_transform, this),
                                        m_transform.curve(),
                                        filterPaneIsBeat(binding),
                                        binding,
                                        this);
        connect(m_curveEditor, &CurveEditor::curveChanged, this, &FilterEditorPane::takeCurve);
        m_column->addWidget(m_curveEditor, 1);
        // The new editor was built from the current transform, so it needs no update here.
        return;
    }
    if (!custom && !m_filterEditor) {
        delete m_curveEditor;
        m_filterEditor = new FilterEditor(
            m_transform.curveParameters(),
            filterPaneLabels(m_transform, this),
            binding,
            [this](const CurveParameters &parameters) { takeParameters(parameters); },
            this);
        m_column->addWidget(m_filterEditor, 1);
        return;
    }
    if (m_curveEditor) {
        if (relabel) {
            m_curveEditor->setLabels(filterPaneLabels(m_transform, this));
            m_curveEditor->setBinding(binding);
            m_curveEditor->setLockFirstAndLastKeys(filterPaneIsBeat(binding));
        }
        // The curve is pushed on every call, including after the pane's own drags.
        m_curveEditor->setCurve(m_transform.curve());
    } else {
        if (relabel) {
            m_filterEditor->setLabels(filterPaneLabels(m_transform, this));
            m_filterEditor->setBinding(binding);
        }
        // The parameters are pushed on every call, even when only a label changed.
        m_filterEditor->setParameters(m_transform.curveParameters());
    }
}
