/*
 * Offers the stored fixtures that the scene does not have yet in a tick-any PickList, each one
 * ticked, and passes the ticked ones to an owner callback. The list holds only names. m_fixtures
 * keeps the Fixture objects in row order, and m_list->ticked(m_fixtures) picks from it by row, so
 * both must stay in the same order. readFixtures fills both together after a read that is not
 * awaited. updateButtonState enables Add only while something is ticked. Add and Cancel both close
 * the host AppDialog.
 */
#include "pages/scene_editor/add_scene_fixture_dialog.h"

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

namespace {

// 20 inside the panel, of which the dialog's own padding gives part.
constexpr int addFixtureInnerMargin = 20 - AppDialog::contentPadding;
// 17.5 below the title, on whole pixels.
constexpr int addFixtureTitleGap = 18;
// Vertical space between the list and the button row.
constexpr int addFixtureButtonsGap = 35;

const Logger &addSceneFixtureDialogLog()
{
    return Logger::get(QStringLiteral("kelvora.add_scene_fixture_dialog"));
}

} // namespace

// existingFixtureIds is moved in and read only after the fixtures arrive.
AddSceneFixtureDialog::AddSceneFixtureDialog(QSet<QString> existingFixtureIds,
                                             OnAdd onAdd,
                                             QWidget *parent)
    : QWidget(parent)
    , m_existingFixtureIds(std::move(existingFixtureIds))
    , m_onAdd(std::move(onAdd))
    , m_list(new PickList(PickList::Mode::tickAny))
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    auto *column = new QVBoxLayout(this);
    // Every side gets the same margin: the panel's 20 less AppDialog::contentPadding.
    column->setContentsMargins(
        addFixtureInnerMargin, addFixtureInnerMargin, addFixtureInnerMargin, addFixtureInnerMargin);
    column->setSpacing(0);

    column->addWidget(dialogTitle(texts.add() + QLatin1Char(' ') + texts.fixture(2)));
    column->addSpacing(addFixtureTitleGap);
    column->addWidget(m_list, 1);
    column->addSpacing(addFixtureButtonsGap);

    m_cancelButton = new AppButton(texts.cancel(), AppButtonStyle::secondary);
    m_addButton = new AppButton(texts.add(), AppButtonStyle::primary);
    column->addWidget(
        new DialogButtons({m_cancelButton, new AppSpacer(DialogButtons::buttonGap), m_addButton}));
    connect(m_cancelButton, &AppButton::clicked, this, &AddSceneFixtureDialog::close);
    connect(m_addButton, &AppButton::clicked, this, &AddSceneFixtureDialog::addFixtureDevices);
    // Each change of ticks checks the Add button again.
    connect(m_list, &PickList::tickedChanged, this, &AddSceneFixtureDialog::updateButtonState);
    // Run once now, so Add starts disabled while the list is empty.
    updateButtonState();

    runDetached(readFixtures(),
                addSceneFixtureDialogLog(),
                QStringLiteral("Reading the fixtures to add failed"));
}

QCoro::Task<> AddSceneFixtureDialog::readFixtures()
{
    // The dialog can be deleted while the read is pending, so the guard is checked after the
    // await.
    const QPointer<AddSceneFixtureDialog> self(this);
    const QList<Fixture> fixtures = co_await resultOf(Fixture::all());
    if (!self)
        co_return;
    QList<PickList::Entry> entries;
    for (const Fixture &fixture : fixtures) {
        if (!m_existingFixtureIds.contains(fixture.id())) {
            // Appended in step with entries, so row i of the list and m_fixtures[i] are the same
            // fixture.
            m_fixtures.append(fixture);
            entries.append({.name = fixture.name(), .ticked = true});
        }
    }
    m_list->setEntries(entries);
    // Checked again after filling, so Add turns on once ticked rows exist.
    updateButtonState();
}

void AddSceneFixtureDialog::updateButtonState()
{
    m_addButton->setEnabled(!m_list->ticked(m_fixtures).isEmpty());
}

void AddSceneFixtureDialog::addFixtureDevices()
{
    const QList<Fixture> ticked = m_list->ticked(m_fixtures);
    // With nothing ticked, nothing is passed on and the dialog stays open.
    if (ticked.isEmpty())
        return;
    // The callback runs before close, while the dialog and its list still exist.
    m_onAdd(ticked);
    close();
}

void AddSceneFixtureDialog::close()
{
    if (AppDialog *dialog = AppDialog::of(this))
        dialog->closeWith(QVariant());
}

void showAddSceneFixtureDialog(QWidget *context,
                               const QSet<QString> &existingFixtureIds,
                               AddSceneFixtureDialog::OnAdd onAdd,
                               double height)
{
    showAppDialog(new AddSceneFixtureDialog(existingFixtureIds, std::move(onAdd)),
                  context,
                  {.width = AddSceneFixtureDialog::dialogWidth, .height = height});
}
