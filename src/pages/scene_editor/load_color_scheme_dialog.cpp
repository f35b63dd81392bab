/*
 * Builds the dialog's heading, a choose-one pick list and Cancel and Load buttons, then starts
 * reading the library's colour schemes in the background. When the read returns, the schemes fill
 * the list. A tap marks a scheme as chosen and enables Load, and Load passes that scheme to onLoad
 * and then closes the dialog. Closing goes through the enclosing AppDialog with an empty result,
 * so the choice reaches the caller only through the callback.
 */
#include "pages/scene_editor/load_color_scheme_dialog.h"

#include "core/detached_task.h"
#include "core/future_result.h"
#include "core/logging/logger.h"
#include "l10n/app_localizations.h"
#include "theme/app_material.h"
#include "theme/app_spacer.h"
#include "widgets/app_button.h"
#include "widgets/app_dialog.h"
#include "widgets/color_scheme_preview.h"
#include "widgets/dialog_buttons.h"
#include "widgets/dialog_heading.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr int loadColorSchemeButtonsGap = 35;

const Logger &loadColorSchemeDialogLog()
{
    return Logger::get(QStringLiteral("kelvora.load_color_scheme_dialog"));
}

} // namespace

LoadColorSchemeDialog::LoadColorSchemeDialog(OnLoad onLoad, QWidget *parent)
    : QWidget(parent)
    , m_onLoad(std::move(onLoad))
    , m_list(new PickList(PickList::Mode::chooseOne))
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    addDialogHeading(
        column,
        dialogTitle(texts.selectColorSchemeToLoad(),
                    {.wordWrap = true, .font = AppMaterial::themeData().textTheme.titleSmall}),
        texts.loadingWillReplaceTheCurrentColorScheme());
    column->addWidget(m_list, 1);
    column->addSpacing(loadColorSchemeButtonsGap);

    m_cancelButton = new AppButton(texts.cancel(), AppButtonStyle::secondary);
    m_loadButton = new AppButton(texts.load(), AppButtonStyle::primary);
    // It stays disabled until select runs after a tap; load still checks for a selection itself.
    m_loadButton->setEnabled(false);
    column->addWidget(
        new DialogButtons({m_cancelButton, new AppSpacer(DialogButtons::buttonGap), m_loadButton}));
    connect(m_cancelButton, &AppButton::clicked, this, &LoadColorSchemeDialog::close);
    connect(m_loadButton, &AppButton::clicked, this, &LoadColorSchemeDialog::load);
    // The pick list only reports taps; select is what makes the tapped row show as chosen.
    connect(m_list, &PickList::tapped, this, &LoadColorSchemeDialog::select);

    runDetached(readColorSchemes(),
                loadColorSchemeDialogLog(),
                QStringLiteral("Reading the library's colour schemes failed"));
}

QCoro::Task<> LoadColorSchemeDialog::readColorSchemes()
{
    const QPointer<LoadColorSchemeDialog> self(this);
    QList<EffectColorScheme> schemes = co_await resultOf(EffectColorScheme::readAll());
    // The dialog may have closed and been deleted during the read; if so, the result is dropped.
    if (!self)
        co_return;
    // The schemes are kept because load picks the scheme handed to onLoad from them by the tapped
    // index.
    m_colorSchemes = std::move(schemes);
    m_list->setEntries(colorSchemeEntries(m_colorSchemes));
}

void LoadColorSchemeDialog::select(qsizetype index)
{
    m_selectedIndex = index;
    m_list->setChosenIndex(index);
    m_loadButton->setEnabled(true);
}

void LoadColorSchemeDialog::load()
{
    // Without a selection nothing is loaded and the dialog stays open.
    if (!m_selectedIndex)
        return;
    // onLoad runs before close, while the dialog still holds the scheme it is handed.
    m_onLoad(m_colorSchemes.at(*m_selectedIndex));
    close();
}

void LoadColorSchemeDialog::close()
{
    // Does nothing when the widget is not inside an AppDialog.
    if (AppDialog *dialog = AppDialog::of(this))
        dialog->closeWith(QVariant());
}

void showLoadColorSchemeDialog(QWidget *context,
                               LoadColorSchemeDialog::OnLoad onLoad,
                               double height)
{
    // The dialog is made without a parent and handed to showAppDialog with the fixed width and the
    // caller's height.
    showAppDialog(new LoadColorSchemeDialog(std::move(onLoad)),
                  context,
                  {.width = LoadColorSchemeDialog::dialogWidth, .height = height});
}
