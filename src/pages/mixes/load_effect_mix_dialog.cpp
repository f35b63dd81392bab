#include "pages/mixes/load_effect_mix_dialog.h"

#include "core/detached_task.h"
#include "core/future_result.h"
#include "core/logging/logger.h"
#include "l10n/app_localizations.h"
#include "theme/app_spacer.h"
#include "widgets/app_button.h"
#include "widgets/app_dialog.h"
#include "widgets/app_list_tile.h"
#include "widgets/dialog_buttons.h"
#include "widgets/dialog_heading.h"

#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>

namespace {

constexpr int loadEffectMixButtonsGap = 35;

const Logger &loadEffectMixDialogLog()
{
    return Logger::get(QStringLiteral("kelvora.load_effect_mix_dialog"));
}

} // namespace

LoadEffectMixDialog::LoadEffectMixDialog(OnLoad onLoad, OnLoadBlank onLoadBlank, QWidget *parent)
    : QWidget(parent)
    , m_onLoad(std::move(onLoad))
    , m_onLoadBlank(std::move(onLoadBlank))
    , m_hasBlankOption(m_onLoadBlank.isLive())
    , m_list(new QVBoxLayout)
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    addDialogHeading(column,
                     dialogTitle(texts.selectEffectMixToLoad(), {.wordWrap = true}),
                     texts.loadingWillReplaceTheCurrentEffectMix());

    auto *listArea = new QScrollArea;
    listArea->setFrameShape(QFrame::NoFrame);
    listArea->setWidgetResizable(true);
    auto *list = new QWidget;
    list->setLayout(m_list);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(0);
    m_list->addStretch(1);
    listArea->setWidget(list);
    // The rows sit on the dialog's own colour.
    list->setAutoFillBackground(false);
    listArea->viewport()->setAutoFillBackground(false);
    column->addWidget(listArea, 1);
    column->addSpacing(loadEffectMixButtonsGap);

    m_cancelButton = new AppButton(texts.cancel(), AppButtonStyle::secondary);
    m_loadButton = new AppButton(texts.load(), AppButtonStyle::primary);
    column->addWidget(
        new DialogButtons({m_cancelButton, new AppSpacer(DialogButtons::buttonGap), m_loadButton}));
    connect(m_cancelButton, &AppButton::clicked, this, &LoadEffectMixDialog::close);
    connect(m_loadButton, &AppButton::clicked, this, &LoadEffectMixDialog::load);

    buildEffectMixList();
    runDetached(readEffectMixes(),
                loadEffectMixDialogLog(),
                QStringLiteral("Reading the library's effect mixes failed"));
}

QCoro::Task<> LoadEffectMixDialog::readEffectMixes()
{
    const QPointer<LoadEffectMixDialog> self(this);
    QList<EffectMixItem> items = co_await resultOf(EffectMix::list());
    if (!self)
        co_return;
    m_effectMixItems = std::move(items);
    buildEffectMixList();
}

void LoadEffectMixDialog::buildEffectMixList()
{
    for (AppListTile *row : std::as_const(m_rows))
        delete row;
    m_rows.clear();
    const auto addRow = [this](const QString &title, std::optional<qsizetype> selection) {
        auto *row = new AppListTile(title);
        row->setTappable(true);
        connect(row, &AppListTile::tapped, this, [this, selection] { select(selection); });
        m_list->insertWidget(m_list->count() - 1, row);
        m_rows.append(row);
    };
    if (hasBlankOption())
        addRow(AppLocalizations::of(this).blankEffectMix(), std::nullopt);
    for (qsizetype index = 0; index < m_effectMixItems.size(); ++index)
        addRow(m_effectMixItems[index].name(), index);
    select(m_selection);
}

void LoadEffectMixDialog::select(std::optional<qsizetype> selection)
{
    m_selection = selection;
    const qsizetype offset = hasBlankOption() ? 1 : 0;
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        const std::optional<qsizetype> shown
            = row < offset ? std::nullopt : std::optional(row - offset);
        m_rows[row]->setSelected(shown == m_selection && (shown || hasBlankOption()));
    }
    m_loadButton->setEnabled(m_selection.has_value() || hasBlankOption());
}

void LoadEffectMixDialog::load()
{
    // The choice is handed over first, and not awaited: the caller reads or builds the mix
    // after the dialog has gone.
    try {
        if (m_selection)
            m_onLoad(m_effectMixItems.at(*m_selection));
        else if (hasBlankOption())
            m_onLoadBlank();
    } catch (const std::exception &e) {
        loadEffectMixDialogLog().warning(QStringLiteral("Loading the chosen effect mix failed"),
                                         LogError::fromException(e));
    }
    close();
}

void LoadEffectMixDialog::close()
{
    if (AppDialog *dialog = AppDialog::of(this))
        dialog->closeWith(QVariant());
}

void showLoadEffectMixDialog(QWidget *context,
                             LoadEffectMixDialog::OnLoad onLoad,
                             double height,
                             LoadEffectMixDialog::OnLoadBlank onLoadBlank)
{
    showAppDialog(new LoadEffectMixDialog(std::move(onLoad), std::move(onLoadBlank)),
                  context,
                  {.width = LoadEffectMixDialog::dialogWidth, .height = height});
}
