/*
 * Offers the stored fixtures that the scene does not have yet as a checklist, each one ticked, and
 * passes the ticked fixtures on through an owner callback. The constructor lays out the title,
 * list and buttons, then starts a read that is not awaited. readFixtures fills the list when the
 * read returns, leaving out ids the scene already has. updateButtonState ties the Add button to
 * the ticked set; it runs at start, after the read and on every list change. Add and Cancel both
 * close the host AppDialog.
 */
#include "pages/scene_editor/add_fixture_dialog.h"

#include "core/detached_task.h"
#include "core/future_result.h"
#include "core/logging/logger.h"
#include "l10n/app_localizations.h"
#include "pages/scene_editor/fixture_checklist.h"
#include "theme/app_material.h"
#include "theme/app_spacer.h"
#include "widgets/app_button.h"
#include "widgets/app_dialog.h"
#include "widgets/dialog_buttons.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace scene_editor {

namespace {

// 20 inside the panel, of which the dialog's own padding gives part.
constexpr int addFixtureInnerMargin = 20 - AppDialog::contentPadding;
// 17.5 below the title, on whole pixels.
constexpr int addFixtureTitleGap = 18;
constexpr int addFixtureButtonsGap = 35;

const Logger &addFixtureDialogLog()
{
    return Logger::get(QStringLiteral("kelvora.add_fixture_dialog"));
}

} // namespace

// existingFixtureIds is moved in and read only after the fixtures arrive.
AddFixtureDialog::AddFixtureDialog(QSet<QString> existingFixtureIds, OnAdd onAdd, QWidget *parent)
    : QWidget(parent)
    , m_existingFixtureIds(std::move(existingFixtureIds))
    , m_onAdd(std::move(onAdd))
    , m_list(new FixtureChecklist)
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    auto *column = new QVBoxLayout(this);
    // Every side gets the same margin: the panel's 20 less AppDialog::contentPadding.
    column->setContentsMargins(
        addFixtureInnerMargin, addFixtureInnerMargin, addFixtureInnerMargin, addFixtureInnerMargin);
    column->setSpacing(0);

    // Two localized strings joined by a space, shown as plain text so they are never parsed as
    // rich text.
    auto *title = new QLabel(texts.add() + QLatin1Char(' ') + texts.fixture(2));
    title->setTextFormat(Qt::PlainText);
    title->setFont(AppMaterial::themeData().textTheme.headlineSmall);
    column->addWidget(title);
    column->addSpacing(addFixtureTitleGap);
    column->addWidget(m_list, 1);
    column->addSpacing(addFixtureButtonsGap);

    m_cancelButton = new AppButton(texts.cancel(), AppButtonStyle::secondary);
    m_addButton = new AppButton(texts.add(), AppButtonStyle::primary);
    column->addWidget(
        new DialogButtons({m_cancelButton, new AppSpacer(DialogButtons::buttonGap), m_addButton}));
    connect(m_cancelButton, &AppButton::clicked, this, &AddFixtureDialog::close);
    connect(m_addButton, &AppButton::clicked, this, &AddFixtureDialog::addFixtureDevices);
    connect(m_list, &FixtureChecklist::itemsChanged, this, &AddFixtureDialog::updateButtonState);
    // Run once now, so Add starts disabled while the list is empty.
    updateButtonState();

    runDetached(readFixtures(),
                addFixtureDialogLog(),
                QStringLiteral("Reading the fixtures to add failed"));
}

QCoro::Task<> AddFixtureDialog::readFixtures()
{
    // The dialog can be deleted while the read is pending, so the guard is checked after the
    // await.
    const QPointer<AddFixtureDialog> self(this);
    const QList<Fixture> fixtures = co_await resultOf(Fixture::all());
    if (!self)
        co_return;
    QList<FixtureItem> items;
    for (const Fixture &fixture : fixtures) {
        // Fixtures whose id the scene already has are left out; every other one goes in ticked, in
        // the order the read returned them.
        if (!m_existingFixtureIds.contains(fixture.id()))
            items.append({true, fixture});
    }
    m_list->setItems(std::move(items));
    // Checked again after filling, so Add turns on once ticked fixtures exist.
    updateButtonState();
}

void AddFixtureDialog::updateButtonState()
{
    m_addButton->setEnabled(!m_list->tickedFixtures().isEmpty());
}

void AddFixtureDialog::addFixtureDevices()
{
    const QList<Fixture> ticked = m_list->tickedFixtures();
    // With nothing ticked, nothing is passed on and the dialog stays open.
    if (ticked.isEmpty())
        return;
    // The callback runs before close, while the dialog and its list still exist.
    m_onAdd(ticked);
    close();
}

void AddFixtureDialog::close()
{
    if (AppDialog *dialog = AppDialog::of(this))
        dialog->closeWith(QVariant());
}

void showAddFixtureDialog(QWidget *context,
                          const QSet<QString> &existingFixtureIds,
                          AddFixtureDialog::OnAdd onAdd,
                          double height)
{
    showAppDialog(new AddFixtureDialog(existingFixtureIds, std::move(onAdd)),
                  context,
                  {.width = AddFixtureDialog::dialogWidth, .height = height});
}

} // namespace scene_editor
