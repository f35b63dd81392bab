/*
 * Keeps a working copy of one effect mix together with one key per layer, and shows one tile per
 * key in a ReorderableList. Every change goes through updateEffectMix: reordering, a layer
 * editor's report, renaming, removing, adding and loading. It stores the new mix and keys,
 * rebuilds the tiles and hands the whole mix to the owner. Asynchronous work runs detached: adding
 * a layer, loading a library mix and reading the library's effect ids. QPointer guards and the
 * serial counters drop answers that arrive after the pane is gone or after another mix has been
 * shown. Once the library ids are known, a tile notes when its layer's effect is missing from the
 * library.
 */
#include "pages/mixes/effect_mix_pane.h"

#include "core/detached_task.h"
#include "core/future_result.h"
#include "core/logging/logger.h"
#include "l10n/app_localizations.h"
#include "pages/mixes/effect_chooser.h"
#include "pages/mixes/layer_editor.h"
#include "pages/mixes/layer_tile.h"
#include "pages/mixes/load_effect_mix_dialog.h"
#include "theme/app_material.h"
#include "widgets/app_icon.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_pulldown_button.h"
#include "widgets/deferred_report.h"
#include "widgets/elided_label.h"
#include "widgets/floating_container.h"
#include "widgets/material_icons.h"
#include "widgets/reorderable_list.h"
#include "widgets/text_input_dialog.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <functional>

namespace {

const Logger &effectMixPaneLog()
{
    return Logger::get(QStringLiteral("kelvora.effect_mix_pane"));
}

constexpr int effectMixPaneHeaderHeight = 40;
// The load dialog's height, as a share of the window's.
constexpr double effectMixPaneLoadDialogHeight = 0.8;

// Wraps the write in a task so that runDetached can run it and log a failure under its message.
QCoro::Task<> writeEffectMixToLibrary(EffectMix mix)
{
    co_await resultOf(mix.write());
}

} // namespace

EffectMixPane::EffectMixPane(EffectColorScheme colorScheme,
                             EffectMix effectMix,
                             OnChanged onChanged,
                             ToolPanelController *toolPanelController,
                             QWidget *toolPanelArea,
                             bool showHeader,
                             const QMargins &margin,
                             QWidget *parent)
    : QWidget(parent)
    , m_colorScheme(std::move(colorScheme))
    , m_effectMix(std::move(effectMix))
    , m_onChanged(std::move(onChanged))
    , m_toolPanelController(toolPanelController)
    , m_toolPanelArea(toolPanelArea)
    , m_layerList(new ReorderableList)
{
    auto *column = new QWidget;
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    if (showHeader)
        columnLayout->addWidget(buildHeader());
    columnLayout->addWidget(m_layerList, 1);

    // The column sits in a FloatingContainer, which applies the caller's margin.
    auto *pane = new FloatingContainer(column);
    pane->setMargin(margin);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pane);

    connect(m_layerList, &ReorderableList::moved, this, &EffectMixPane::reorderLayers);
    // Keys must exist before showLayers, which builds one tile per key.
    m_layerKeys = freshKeys(m_effectMix.layers().size());
    showLayers();
    // Until this read finishes, m_libraryEffectIds is empty, so noteFor flags only layers without
    // an effect. The read then calls showLayers again to add the notes.
    runDetached(readLibraryEffects(),
                effectMixPaneLog(),
                QStringLiteral("The library's effects could not be read"));
}

EffectMixPane::~EffectMixPane()
{
    // Edits the layer editors still hold back reach the owner while this pane can pass them on;
    // nothing is shown any more, as the widgets around it may already be torn down.
    m_goingAway = true;
    // Each open editor flushes its held-back edits here. They arrive through updateLayer, which
    // skips showLayers because m_goingAway is set.
    for (LayerEditor *editor : findChildren<LayerEditor *>())
        editor->handOverWaitingEdits();
}

void EffectMixPane::setEffectMix(const EffectMix &mix)
{
    // An equal mix is dropped, so the owner echoing back the mix this pane just reported causes no
    // rebuild.
    if (mix == m_effectMix)
        return;
    const bool anotherMix = mix.id() != m_effectMix.id();
    // Bumping the serial makes addLayer and load discard answers they were still awaiting for the
    // previous mix.
    if (anotherMix)
        ++m_mixSerial;
    // The same mix with as many layers keeps its tiles where they are, as after an undo; any
    // other mix starts with collapsed tiles.
    if (anotherMix || mix.layers().size() != m_layerKeys.size())
        m_layerKeys = freshKeys(mix.layers().size());
    m_effectMix = mix;
    showLayers();
}

void EffectMixPane::setColorScheme(const EffectColorScheme &colorScheme)
{
    if (colorScheme == m_colorScheme)
        return;
    m_colorScheme = colorScheme;
    for (LayerEditor *editor : findChildren<LayerEditor *>())
        editor->setColorScheme(colorScheme);
}

LayerTile *EffectMixPane::layerTile(int index) const
{
    if (index < 0 || index >= m_layerKeys.size())
        return nullptr;
    // The tile is looked up by the key at that position, not by the list row index.
    return qobject_cast<LayerTile *>(m_layerList->row(m_layerKeys.at(index)));
}

QWidget *EffectMixPane::buildHeader()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    auto *title = new ElidedLabel(texts.effectMix(1));
    title->setFont(AppMaterial::themeData().textTheme.headlineSmall);

    m_addLayerButton = new AppIconButton(new AppIcon(MaterialIcons::add));
    // Layer creation is asynchronous, so the click only starts the task.
    connect(m_addLayerButton, &AppIconButton::clicked, this, [this] {
        runDetached(addLayer(), effectMixPaneLog(), QStringLiteral("The layer could not be added"));
    });
    QList<AppPulldownButtonItem> actions;
    actions.append(
        {texts.loadFromLibrary(), std::bind_front(&EffectMixPane::loadFromLibrary, this)});
    actions.append({texts.saveToLibraryAs(), std::bind_front(&EffectMixPane::saveToLibrary, this)});
    m_actionsButton = new AppPulldownButton(actions);

    auto *header = new QWidget;
    header->setFixedHeight(effectMixPaneHeaderHeight);
    auto *row = new QHBoxLayout(header);
    // The header uses the tiles' horizontal padding so its title lines up with the layer names.
    row->setContentsMargins(LayerTile::horizontalPadding, 0, LayerTile::horizontalPadding, 0);
    row->setSpacing(0);
    row->addWidget(title, 1);
    row->addWidget(m_addLayerButton);
    row->addWidget(m_actionsButton);
    return header;
}

QWidget *EffectMixPane::buildLayerTile(const QString &key)
{
    // The tile starts without a name; showLayers sets it. The editor factory looks up the key when
    // the tile asks for its body, so it gets the layer at the key's current position.
    auto *tile = new LayerTile(QString(), [this, key] { return layerEditor(key); });
    connect(tile, &LayerTile::renameRequested, this, [this, key] { renameLayer(key); });
    connect(tile, &LayerTile::removeRequested, this, [this, key] { removeLayer(key); });
    return tile;
}

QWidget *EffectMixPane::layerEditor(const QString &key)
{
    // A key that has since been removed yields no editor.
    const qsizetype index = m_layerKeys.indexOf(key);
    if (index < 0)
        return nullptr;
    // The object name joins the mix id and the layer key, so it differs for every layer of every
    // mix. The editor's reports come back to updateLayer under the same key.
    return new LayerEditor(m_colorScheme,
                           m_effectMix.layers().at(index),
                           m_toolPanelController,
                           m_toolPanelArea,
                           QStringLiteral("LayerEditor-%1-%2").arg(m_effectMix.id(), key),
                           {this, [this, key](const Layer &layer) {
                                updateLayer(key, layer);
                            }});
}

void EffectMixPane::showLayers()
{
    // Tiles are built per key through buildLayerTile; the loop below then brings every tile up to
    // date with the current mix.
    m_layerList->setItems(m_layerKeys, [this](const QString &key) { return buildLayerTile(key); });
    const QList<Layer> &layers = m_effectMix.layers();
    for (qsizetype i = 0; i < layers.size(); ++i) {
        LayerTile *tile = layerTile(int(i));
        if (!tile)
            continue;
        tile->setName(layers.at(i).name());
        // The minus is offered only while at least two layers exist, so the last layer cannot be
        // removed from a tile.
        tile->setRemovable(layers.size() >= 2);
        tile->setNote(noteFor(layers.at(i)));
        // An open editor takes its layer back as the mix holds it now.
        if (auto *editor = qobject_cast<LayerEditor *>(tile->body()))
            editor->setLayer(layers.at(i));
    }
}

// A layer without an effect, or whose effect was made from a library effect that has since been
// deleted, still opens and can be edited; the tile says why it may not show what the user
// expects.
QString EffectMixPane::noteFor(const Layer &layer) const
{
    // Before the library ids have been read, only the missing-effect note can appear. For example,
    // a layer embedded from library effect "x" gets the not-in-library note only once the ids are
    // known and "x" is absent.
    const AppLocalizations &texts = AppLocalizations::of(this);
    const std::optional<QString> libraryId = EffectChooser::libraryIdOf(layer.effect());
    if (!libraryId)
        return texts.layerHasNoEffect();
    if (m_libraryEffectIds && !m_libraryEffectIds->contains(*libraryId))
        return texts.layerEffectNotInLibrary();
    return QString();
}

QStringList EffectMixPane::freshKeys(qsizetype count)
{
    // m_lastKey is never reset, so keys stay unique over the pane's whole life. For example, with
    // m_lastKey at 3, a count of 2 gives "4" and "5".
    QStringList keys;
    for (qsizetype i = 0; i < count; ++i)
        keys.append(QString::number(++m_lastKey));
    return keys;
}

void EffectMixPane::reorderLayers(int from, int to)
{
    QList<Layer> layers = m_effectMix.layers();
    QStringList keys = m_layerKeys;
    // Positions outside the mix are ignored, leaving the mix and the owner untouched.
    if (from < 0 || from >= layers.size() || to < 0 || to >= layers.size())
        return;
    layers.move(from, to);
    // Keys move with their layers, so each tile and its open editor follow the layer. For example,
    // moving from 0 to 2 turns A B C into B C A.
    keys.move(from, to);
    updateEffectMix(m_effectMix.copyWith({.layers = layers}), keys);
}

void EffectMixPane::updateLayer(const QString &key, const Layer &layer)
{
    const qsizetype index = m_layerKeys.indexOf(key);
    // A report from the editor of a layer that is gone.
    if (index < 0)
        return;
    QList<Layer> layers = m_effectMix.layers();
    layers.replace(index, layer);
    updateEffectMix(m_effectMix.copyWith({.layers = layers}), m_layerKeys);
}

void EffectMixPane::removeLayer(const QString &key)
{
    const qsizetype index = m_layerKeys.indexOf(key);
    if (index < 0)
        return;
    QList<Layer> layers = m_effectMix.layers();
    QStringList keys = m_layerKeys;
    // The layer and its key are removed together, so the remaining keys still line up with the
    // layers.
    layers.removeAt(index);
    keys.removeAt(index);
    updateEffectMix(m_effectMix.copyWith({.layers = layers}), keys);
}

void EffectMixPane::renameLayer(const QString &key)
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const QPointer<EffectMixPane> self(this);
    // The dialog answers later; the QPointer keeps a reply that arrives after the pane is gone
    // from reaching it.
    showTextInputDialog(
        this,
        [self, key](const QString &name) {
            if (self)
                self->renameLayerTo(key, name);
        },
        texts.rename(),
        texts.rename() + QLatin1Char(' ') + texts.layer(1));
}

void EffectMixPane::renameLayerTo(const QString &key, const QString &name)
{
    // The layer may have been removed while the dialog was open.
    const qsizetype index = m_layerKeys.indexOf(key);
    if (index < 0)
        return;
    QList<Layer> layers = m_effectMix.layers();
    layers.replace(index, layers.at(index).copyWith({.name = name}));
    updateEffectMix(m_effectMix.copyWith({.layers = layers}), m_layerKeys);
}

void EffectMixPane::updateEffectMix(const EffectMix &mix, const QStringList &keys)
{
    // The mix and keys are stored before showLayers runs, because it reads both. During
    // destruction the tiles are not rebuilt, but the change is still reported.
    m_effectMix = mix;
    m_layerKeys = keys;
    if (!m_goingAway)
        showLayers();
    m_onChanged(m_effectMix);
}

QCoro::Task<> EffectMixPane::addLayer()
{
    const QPointer<EffectMixPane> self(this);
    // The serial is taken before the await so that a mix shown meanwhile can be detected
    // afterwards.
    const quint64 serial = m_mixSerial;
    const Layer created = co_await resultOf(Layer::create());
    // The created layer is dropped if the pane is gone or another mix has been shown.
    if (!self || self->m_mixSerial != serial)
        co_return;
    QList<Layer> layers = m_effectMix.layers();
    // English in every language, like the engine's own default names.
    layers.append(created.copyWith({.name = QStringLiteral("Layer %1").arg(layers.size() + 1)}));
    QStringList keys = m_layerKeys;
    keys.append(freshKeys(1));
    updateEffectMix(m_effectMix.copyWith({.layers = layers}), keys);
}

void EffectMixPane::saveToLibrary()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const QPointer<EffectMixPane> self(this);
    showTextInputDialog(this,
                        [self](const QString &name) {
                            if (self)
                                self->saveCopyToLibrary(name);
                        },
                        texts.save(),
                        texts.saveToLibraryAs(),
                        {.placeholder = texts.enterANewEffectMixName()});
}

// A new library entry with the current layers; the mix being edited and its owner are left as
// they are.
void EffectMixPane::saveCopyToLibrary(const QString &name)
{
    // A freshly created mix supplies only the new id, so the library entry never overwrites the
    // mix being edited.
    const EffectMix copy(
        EffectMix::create().id(), name, m_effectMix.layers(), std::nullopt, std::nullopt);
    runDetached(writeEffectMixToLibrary(copy),
                effectMixPaneLog(),
                QStringLiteral("The effect mix could not be saved to the library"));
}

void EffectMixPane::loadFromLibrary()
{
    // The dialog's choice reaches this pane through an owner callback; each choice starts its own
    // load task.
    showLoadEffectMixDialog(
        this,
        {this,
         [this](const EffectMixItem &item) {
             runDetached(load(item),
                         effectMixPaneLog(),
                         QStringLiteral("The effect mix %1 could not be loaded").arg(item.id()));
         }},
        effectMixPaneLoadDialogHeight * window()->height());
}

QCoro::Task<> EffectMixPane::load(EffectMixItem item)
{
    const QPointer<EffectMixPane> self(this);
    const quint64 serial = m_mixSerial;
    // Each choice takes a new load serial, so a slower read for an earlier choice is discarded
    // when a later one has been made.
    const quint64 loadSerial = ++m_loadSerial;
    const EffectMix stored = co_await resultOf(EffectMix::read(item.id()));
    // Dropped when the owner has shown another mix meanwhile, or a later choice was made.
    if (!self || self->m_mixSerial != serial || self->m_loadSerial != loadSerial)
        co_return;
    const EffectMix copy = stored.duplicate();
    // The loaded mix counts as another mix: pending adds are dropped, and all its tiles get fresh
    // keys.
    ++m_mixSerial;
    updateEffectMix(copy, freshKeys(copy.layers().size()));
}

QCoro::Task<> EffectMixPane::readLibraryEffects()
{
    const QPointer<EffectMixPane> self(this);
    const QList<EffectItem> items = co_await resultOf(Effect::list());
    // Only a pane that still exists records the ids.
    if (!self)
        co_return;
    QSet<QString> ids;
    for (const EffectItem &item : items)
        ids.insert(item.id());
    m_libraryEffectIds = ids;
    // Rebuilding refreshes each tile's note now that missing library effects can be detected.
    showLayers();
}
