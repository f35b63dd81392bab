/*
 * Keeps two copies of the layer: the owner's last value, and a working copy that every edit
 * replaces before the whole layer is reported through onChanged. Edits from choosers, parameter
 * editors and filter panels all pass through edit(), which also redraws the widgets unless the
 * editor is going away. Reports still waiting in child widgets are flushed in before each edit, so
 * that the edit builds on them. Work that completes later (effect list, effect choice, new filter)
 * checks a QPointer to the editor and a generation counter after each await, and drops answers for
 * a gone editor or an earlier layer. Parameter editors and filter rows are matched to the layer by
 * position: reused, trimmed from the end, or appended.
 */
#include "pages/mixes/layer_editor.h"

#include "core/detached_task.h"
#include "core/future_result.h"
#include "core/logging/logger.h"
#include "l10n/app_localizations.h"
#include "pages/mixes/blend_mode_chooser.h"
#include "pages/mixes/effect_chooser.h"
#include "pages/mixes/filter_panel.h"
#include "theme/app_theme.h"
#include "widgets/app_icon.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_label.h"
#include "widgets/deferred_report.h"
#include "widgets/effect_parameter_editor.h"
#include "widgets/material_icons.h"
#include "widgets/section.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// Padding sets the outer layout margins and radius the corners of the painted background.
constexpr int layerEditorPadding = 8;
constexpr int layerEditorSpacing = 8;
constexpr qreal layerEditorRadius = 8;

const Logger &layerEditorLog()
{
    return Logger::get(QStringLiteral("kelvora.layer_editor"));
}

} // namespace

// Owner copy and working copy start equal; setLayer compares new values with the owner copy only.
LayerEditor::LayerEditor(const EffectColorScheme &colorScheme,
                         const Layer &layer,
                         ToolPanelController *toolPanelController,
                         QWidget *toolPanelArea,
                         const QString &storageKey,
                         OnChanged onChanged,
                         QWidget *parent)
    : QWidget(parent)
    , m_colorScheme(colorScheme)
    , m_ownerLayer(layer)
    , m_layer(layer)
    , m_toolPanelController(toolPanelController)
    , m_toolPanelArea(toolPanelArea)
    , m_storageKey(storageKey)
    , m_onChanged(std::move(onChanged))
    , m_effectNotice(new AppLabel(QString()))
    , m_parameterColumn(new QVBoxLayout)
    , m_filterColumn(new QVBoxLayout)
    , m_addFilterButton(new AppIconButton(new AppIcon(MaterialIcons::add)))
{
    setObjectName(storageKey);
    const AppLocalizations &texts = AppLocalizations::of(this);
    // The blend mode is reported as the layer handed in with the new mode: the working copy
    // follows once the owner hands that layer back.
    m_blendModeChooser = new BlendModeChooser(layer, [this](const Layer &chosen) {
        // The chooser's layer was made before any flushed edits landed, so when they changed the
        // working copy only its blend is put onto the working copy; otherwise the chooser's layer
        // is reported as it stands.
        m_onChanged(takeInWaitingEdits() ? m_layer.copyWith({.blend = chosen.blend()}) : chosen);
    });
    m_effectChooser = new EffectChooser({}, layer.effect(), [this](const QString &id) {
        // The generation is taken now, so an effect that arrives after showLayer has moved on is
        // dropped.
        runDetached(changeEffect(id, m_generation),
                    layerEditorLog(),
                    QStringLiteral("Choosing the effect %1 failed").arg(id));
    });
    // showEffect shows it once the library's list has arrived and is not empty.
    m_effectChooser->hide();
    m_effectNotice->setWordWrap(true);

    for (QVBoxLayout *column : {m_parameterColumn, m_filterColumn}) {
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(layerEditorSpacing);
    }
    auto *filters = new QWidget;
    filters->setLayout(m_filterColumn);
    m_filterSection = new Section(texts.filter(2), {m_addFilterButton}, filters);
    connect(m_addFilterButton, &AppIconButton::clicked, this, [this] {
        runDetached(
            addFilter(m_generation), layerEditorLog(), QStringLiteral("Adding a filter failed"));
    });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(
        layerEditorPadding, layerEditorPadding, layerEditorPadding, layerEditorPadding);
    column->setSpacing(layerEditorSpacing);
    column->addWidget(m_blendModeChooser);
    column->addWidget(m_effectChooser);
    column->addWidget(m_effectNotice);
    column->addLayout(m_parameterColumn);
    column->addWidget(m_filterSection);

    // Builds the parameter editors and filter rows, then starts reading the effect list, which
    // calls showEffect again when it arrives.
    showWorkingCopy();
    readEffectList();
}

LayerEditor::~LayerEditor()
{
    // While this editor and its owner's callback still stand.
    handOverWaitingEdits();
}

void LayerEditor::handOverWaitingEdits()
{
    // Set before flushing, so that the edits the flush triggers are reported without rebuilding
    // widgets.
    m_goingAway = true;
    DeferredReport::flushAll(this);
}

void LayerEditor::setLayer(const Layer &layer)
{
    // Checked against the last owner value, not the working copy: a repeated old value leaves the
    // working copy alone, while a new one replaces it and redraws even if it equals the working
    // copy.
    if (layer == m_ownerLayer)
        return;
    m_ownerLayer = layer;
    m_layer = layer;
    showWorkingCopy();
}

void LayerEditor::showLayer(const QString &storageKey, const Layer &layer)
{
    // Discarded before anything changes, so a drag waiting for the previous layer's filter is
    // never reported into this one.
    DeferredReport::discardAll(this);
    // Tasks still awaiting for the previous layer see a different generation and stop.
    ++m_generation;
    m_storageKey = storageKey;
    setObjectName(storageKey);
    m_ownerLayer = layer;
    m_layer = layer;
    // Every row goes rather than being reused, so panels open for the previous layer's filters
    // close.
    while (!m_filterRows.isEmpty())
        dropFilterRow(m_filterRows.size() - 1);
    // The chooser hides and no notice about the library shows until the list is read again.
    m_effectItems.reset();
    m_effectChooser->setEffectItems({});
    showWorkingCopy();
    readEffectList();
}

void LayerEditor::setColorScheme(const EffectColorScheme &colorScheme)
{
    m_colorScheme = colorScheme;
    for (EffectParameterEditor *editor : m_parameterEditors)
        editor->setColorScheme(colorScheme);
}

EffectChooser *LayerEditor::effectChooser() const
{
    return m_effectChooser->isHidden() ? nullptr : m_effectChooser;
}

QLabel *LayerEditor::effectNotice() const
{
    return m_effectNotice->isHidden() ? nullptr : m_effectNotice;
}

QList<FilterPanel *> LayerEditor::filterPanels() const
{
    QList<FilterPanel *> panels;
    for (const FilterRow &row : m_filterRows)
        panels.append(row.panel);
    return panels;
}

QList<AppIconButton *> LayerEditor::removeFilterButtons() const
{
    QList<AppIconButton *> buttons;
    for (const FilterRow &row : m_filterRows)
        buttons.append(row.removeButton);
    return buttons;
}

void LayerEditor::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::backgroundColorL1());
    painter.drawRoundedRect(QRectF(rect()), layerEditorRadius, layerEditorRadius);
}

void LayerEditor::showWorkingCopy()
{
    m_blendModeChooser->setLayer(m_layer);
    showEffect();
    showParameters();
    showFilters();
}

void LayerEditor::showEffect()
{
    const std::optional<Effect> &effect = m_layer.effect();
    m_effectChooser->setEffect(effect);
    // Hidden both before the list arrives and when it arrives empty.
    m_effectChooser->setVisible(m_effectItems && !m_effectItems->isEmpty());

    QString notice;
    // No effect gives the no-effect notice; an effect whose library id matches no item gives the
    // not-in-library notice; before the list arrives an effect gives none.
    if (!effect) {
        notice = AppLocalizations::of(this).layerHasNoEffect();
    } else if (m_effectItems) {
        const std::optional<QString> libraryId = EffectChooser::libraryIdOf(effect);
        const bool inLibrary
            = std::any_of(m_effectItems->cbegin(), m_effectItems->cend(), [&](const auto &item) {
                  return item.id() == libraryId;
              });
        if (!inLibrary)
            notice = AppLocalizations::of(this).layerEffectNotInLibrary();
    }
    m_effectNotice->setText(notice);
    m_effectNotice->setVisible(!notice.isEmpty());
}

void LayerEditor::showParameters()
{
    const QList<EffectParameter> parameters
        = m_layer.effect() ? m_layer.effect()->parameters() : QList<EffectParameter>();
    // Example: three editors and two parameters delete the third, then the first two take the new
    // values; with four parameters, two editors are appended.
    while (m_parameterEditors.size() > parameters.size())
        delete m_parameterEditors.takeLast();
    for (qsizetype index = 0; index < parameters.size(); ++index) {
        if (index < m_parameterEditors.size()) {
            m_parameterEditors[index]->setParameter(parameters[index]);
            continue;
        }
        auto *editor = new EffectParameterEditor(
            m_colorScheme,
            parameters[index],
            EffectParameterEditor::OnChanged(this,
                                             [this, index](const EffectParameter &parameter) {
                                                 // The index is fixed for this editor, which always
                                                 // sits at that position.
                                                 changeParameter(index, parameter);
                                             }),
            m_toolPanelController,
            m_toolPanelArea);
        m_parameterEditors.append(editor);
        m_parameterColumn->addWidget(editor);
    }
}

void LayerEditor::showFilters()
{
    const QList<LayerTransform> &transforms = m_layer.transforms();
    // Rows are matched by position, so a reused row takes both the index and the transform now at
    // its place.
    while (m_filterRows.size() > transforms.size())
        dropFilterRow(m_filterRows.size() - 1);
    for (qsizetype index = 0; index < transforms.size(); ++index) {
        if (index < m_filterRows.size()) {
            m_filterRows[index].panel->setIndex(int(index));
            m_filterRows[index].panel->setTransform(transforms[index]);
            continue;
        }
        const FilterRow row = makeFilterRow(transforms[index], int(index));
        m_filterRows.append(row);
        m_filterColumn->addWidget(row.row);
    }
}

LayerEditor::FilterRow LayerEditor::makeFilterRow(const LayerTransform &transform, int index)
{
    // The panel reports under the position it holds when it reports, which changes when a
    // filter above it is removed.
    auto panelRef = std::make_shared<QPointer<FilterPanel>>();
    auto *panel = new FilterPanel(
        transform,
        index,
        m_toolPanelArea,
        FilterPanel::OnChanged(this, [this, panelRef](const LayerTransform &changed) {
            if (*panelRef)
                changeTransform((*panelRef)->index(), changed);
        }));
    *panelRef = panel;
    auto *remove = new AppIconButton(new AppIcon(MaterialIcons::remove));
    connect(
        remove, &AppIconButton::clicked, this, [this, panel] { removeTransform(panel->index()); });

    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel);
    // Pushes the remove button to the far end of the row.
    layout->addStretch(1);
    layout->addWidget(remove);
    return {row, panel, remove};
}

void LayerEditor::dropFilterRow(qsizetype index)
{
    // Rows after it move up one; edit's showFilters then gives them their new indices.
    const FilterRow row = m_filterRows.takeAt(index);
    // What its pane still holds belongs to a filter this layer no longer has at that place.
    DeferredReport::discardAll(row.panel);
    m_filterColumn->removeWidget(row.row);
    // Hiding takes its open panel away now; the row itself may be inside a click of its own
    // remove button, so it goes later.
    row.row->hide();
    // Deleting now could free the button whose click handler is still running.
    row.row->deleteLater();
}

void LayerEditor::readEffectList()
{
    runDetached(loadEffectItems(m_generation),
                layerEditorLog(),
                QStringLiteral("Reading the library's effects failed"));
}

QCoro::Task<> LayerEditor::loadEffectItems(quint64 generation)
{
    const QPointer<LayerEditor> self(this);
    QList<EffectItem> items = co_await resultOf(Effect::list());
    // After each await the editor may be gone or showing another layer, so no member is touched
    // before this check.
    if (!self || m_generation != generation)
        co_return;
    m_effectChooser->setEffectItems(items);
    m_effectItems = std::move(items);
    // Reevaluates the chooser's visibility and the notice against the list just stored.
    showEffect();
}

QCoro::Task<> LayerEditor::changeEffect(QString id, quint64 generation)
{
    const QPointer<LayerEditor> self(this);
    const Effect stored = co_await resultOf(Effect::read(id));
    if (!self || m_generation != generation)
        co_return;
    const Effect embedded = co_await resultOf(stored.embed());
    if (!self || m_generation != generation)
        co_return;
    // Built on the working copy as it is when the answer arrives, not when the effect was chosen.
    edit(m_layer.copyWith({.effect = std::optional<Effect>(embedded)}));
}

QCoro::Task<> LayerEditor::addFilter(quint64 generation)
{
    const QPointer<LayerEditor> self(this);
    // A new filter starts as a custom curve and goes to the end of the list.
    const LayerTransform transform
        = co_await resultOf(LayerTransform::create(CurveParameters_Custom()));
    if (!self || m_generation != generation)
        co_return;
    QList<LayerTransform> transforms = m_layer.transforms();
    transforms.append(transform);
    edit(m_layer.copyWith({.transforms = transforms}));
}

void LayerEditor::changeParameter(qsizetype index, const EffectParameter &parameter)
{
    // Flushed first; the index is then checked against the effect as the flush left it.
    takeInWaitingEdits();
    const std::optional<Effect> &effect = m_layer.effect();
    if (!effect || index >= effect->parameters().size())
        return;
    QList<EffectParameter> parameters = effect->parameters();
    parameters[index] = parameter;
    edit(m_layer.copyWith(
        {.effect = std::optional<Effect>(effect->copyWith({.parameters = parameters}))}));
}

void LayerEditor::changeTransform(qsizetype index, const LayerTransform &transform)
{
    takeInWaitingEdits();
    // Also what a pane reports again, when its drag was taken in with its own earlier report.
    if (index < 0 || index >= m_layer.transforms().size()
        || m_layer.transforms()[index] == transform)
        return;
    QList<LayerTransform> transforms = m_layer.transforms();
    transforms[index] = transform;
    edit(m_layer.copyWith({.transforms = transforms}));
}

void LayerEditor::removeTransform(qsizetype index)
{
    // Checked against the rows first, as the index came from a row's panel.
    if (index < 0 || index >= m_filterRows.size())
        return;
    // The removed filter's own waiting drag is dropped before the others are flushed, so it never
    // lands.
    DeferredReport::discardAll(m_filterRows[index].panel);
    takeInWaitingEdits();
    // Checked again, as the flush may have changed the transforms.
    if (index >= m_layer.transforms().size())
        return;
    // Dropped before the edit, so the showFilters inside edit does not reuse this row for the next
    // filter.
    dropFilterRow(index);
    QList<LayerTransform> transforms = m_layer.transforms();
    transforms.removeAt(index);
    edit(m_layer.copyWith({.transforms = transforms}));
}

bool LayerEditor::takeInWaitingEdits()
{
    // Edits still waiting in the filter panes and colour editors land first, each reported on
    // its own, so that the edit that follows builds on them: otherwise the owner would hand back
    // a layer without them, which drops them from the panes.
    const Layer before = m_layer;
    DeferredReport::flushAll(this);
    // A flushed report equal to the working copy is skipped by changeTransform, so flushing alone
    // can leave this false.
    return m_layer != before;
}

void LayerEditor::edit(const Layer &layer)
{
    m_layer = layer;
    // The owner is still told while going away; only the redraw is skipped.
    if (!m_goingAway)
        showWorkingCopy();
    m_onChanged(m_layer);
}
