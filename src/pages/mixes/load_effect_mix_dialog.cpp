/*
 * Shows a one-choice list of the library's effect mixes, headed by a blank entry when one is
 * wanted, and reports the pick through an owner callback. m_selection indexes m_effectMixItems or
 * is empty. With the blank entry, list rows are shifted by one, and tapRow and chosenRow convert
 * between rows and indexes. buildEffectMixList runs in the constructor and again when the
 * asynchronous read finishes, and applies the selection again each time. load hands the choice
 * over and then closes the host AppDialog.
 */
#include "pages/mixes/load_effect_mix_dialog.h"

#include "core/detached_task.h"
#include "core/future_result.h"
#include "core/logging/logger.h"
#include "l10n/app_localizations.h"
#include "theme/app_spacer.h"
#include "widgets/app_button.h"
#include "widgets/app_dialog.h"
#include "widgets/dialog_buttons.h"
#include "widgets/dialog_heading.h"
#include "widgets/pick_list.h"

#include <QPointer>
#include <QVBoxLayout>

#include <exception>

namespace {

constexpr int loadEffectMixButtonsGap = 35;

const Logger &loadEffectMixDialogLog()
{
    return Logger::get(QStringLiteral("kelvora.load_effect_mix_dialog"));
}

} // namespace

// m_hasBlankOption is fixed here from whether onLoadBlank is live, so the row layout does not
// change afterwards. It is set after m_onLoadBlank because it is declared after it.
LoadEffectMixDialog::LoadEffectMixDialog(OnLoad onLoad, OnLoadBlank onLoadBlank, QWidget *parent)
    : QWidget(parent)
    , m_onLoad(std::move(onLoad))
    , m_onLoadBlank(std::move(onLoadBlank))
    , m_hasBlankOption(m_onLoadBlank.isLive())
    , m_list(new PickList(PickList::Mode::chooseOne))
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    addDialogHeading(column,
                     dialogTitle(texts.selectEffectMixToLoad(), {.wordWrap = true}),
                     texts.loadingWillReplaceTheCurrentEffectMix());

    // Stretch 1 gives the list the dialog's spare height.
    column->addWidget(m_list, 1);
    column->addSpacing(loadEffectMixButtonsGap);

    m_cancelButton = new AppButton(texts.cancel(), AppButtonStyle::secondary);
    m_loadButton = new AppButton(texts.load(), AppButtonStyle::primary);
    column->addWidget(
        new DialogButtons({m_cancelButton, new AppSpacer(DialogButtons::buttonGap), m_loadButton}));
    connect(m_cancelButton, &AppButton::clicked, this, &LoadEffectMixDialog::close);
    connect(m_loadButton, &AppButton::clicked, this, &LoadEffectMixDialog::load);
    connect(m_list, &PickList::tapped, this, &LoadEffectMixDialog::tapRow);

    // Built before the read, so the blank entry shows at once. This runs after the buttons exist
    // because select sets the Load button's state.
    buildEffectMixList();
    // Runs without being awaited; a failure is only logged, under the given message.
    runDetached(readEffectMixes(),
                loadEffectMixDialogLog(),
                QStringLiteral("Reading the library's effect mixes failed"));
}

QCoro::Task<> LoadEffectMixDialog::readEffectMixes()
{
    // The dialog can be closed and deleted while the read is pending. The guard is taken before
    // the await and checked after it.
    const QPointer<LoadEffectMixDialog> self(this);
    QList<EffectMixItem> items = co_await resultOf(EffectMix::list());
    if (!self)
        co_return;
    m_effectMixItems = std::move(items);
    // Until the list arrives, only the blank row can be tapped, and that leaves m_selection empty,
    // so the rebuild shows the same choice.
    buildEffectMixList();
}

const QList<AppListTile *> &LoadEffectMixDialog::rows() const
{
    return m_list->tiles();
}

void LoadEffectMixDialog::buildEffectMixList()
{
    QList<PickList::Entry> entries;
    if (hasBlankOption())
        entries.append({.name = AppLocalizations::of(this).blankEffectMix()});
    for (const EffectMixItem &item : std::as_const(m_effectMixItems))
        entries.append({.name = item.name()});
    m_list->setEntries(entries);
    select(m_selection);
}

void LoadEffectMixDialog::tapRow(qsizetype row)
{
    // Turns a list row into an item index: with the blank entry, row 0 is blank and row 3 is item
    // 2.
    if (!hasBlankOption())
        select(row);
    else if (row == 0)
        select(std::nullopt);
    else
        select(row - 1);
}

std::optional<qsizetype> LoadEffectMixDialog::chosenRow() const
{
    if (!hasBlankOption())
        return m_selection;
    // This is the reverse of tapRow. Selection 2 shows as row 3, and none shows as row 0, the
    // blank entry. Without the blank entry, none stays none and no row is marked.
    return m_selection ? *m_selection + 1 : 0;
}

void LoadEffectMixDialog::select(std::optional<qsizetype> selection)
{
    m_selection = selection;
    m_list->setChosenIndex(chosenRow());
    // With a blank entry, an empty selection means the blank mix, so Load stays enabled and the
    // dialog opens with the blank row chosen. Without it, Load needs a picked mix.
    m_loadButton->setEnabled(m_selection.has_value() || hasBlankOption());
}

void LoadEffectMixDialog::load()
{
    // The choice is handed over first, and not awaited: the caller reads or builds the mix
    // after the dialog has gone.
    try {
        // With no selection and no blank entry, neither callback runs, but the dialog still
        // closes.
        if (m_selection)
            m_onLoad(m_effectMixItems.at(*m_selection));
        else if (hasBlankOption())
            m_onLoadBlank();
    } catch (const std::exception &e) {
        // An exception from either callback is logged, and the dialog closes anyway.
        loadEffectMixDialogLog().warning(QStringLiteral("Loading the chosen effect mix failed"),
                                         LogError::fromException(e));
    }
    close();
}

void LoadEffectMixDialog::close()
{
    // Nothing happens when AppDialog::of finds no host dialog.
    if (AppDialog *dialog = AppDialog::of(this))
        dialog->closeWith(QVariant());
}

void showLoadEffectMixDialog(QWidget *context,
                             LoadEffectMixDialog::OnLoad onLoad,
                             double height,
                             LoadEffectMixDialog::OnLoadBlank onLoadBlank)
{
    // Returns without waiting; the height is passed through as given.
    showAppDialog(new LoadEffectMixDialog(std::move(onLoad), std::move(onLoadBlank)),
                  context,
                  {.width = LoadEffectMixDialog::dialogWidth, .height = height});
}
