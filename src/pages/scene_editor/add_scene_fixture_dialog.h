#pragma once

#include "core/owner_callback.h"
#include "quor/api/fixture.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

class AppButton;
class PickList;

// Lists the stored fixtures that the scene does not have yet, all ticked at first, and hands the
// ticked ones, in list order, to the scene editor. The fixtures are read once when the dialog
// opens; until then the list is empty and Add is disabled.
class AddSceneFixtureDialog final : public QWidget
{
    Q_OBJECT

public:
    using OnAdd = OwnerCallback<void(const QList<Fixture> &)>;

    static constexpr int dialogWidth = 400;

    AddSceneFixtureDialog(QSet<QString> existingFixtureIds, OnAdd onAdd, QWidget *parent = nullptr);

    PickList *list() const { return m_list; }
    AppButton *addButton() const { return m_addButton; }
    AppButton *cancelButton() const { return m_cancelButton; }

private:
    QCoro::Task<> readFixtures();
    void updateButtonState();
    void addFixtureDevices();
    void close();

    QSet<QString> m_existingFixtureIds;
    OnAdd m_onAdd;
    // The fixtures offered, one per row of the list.
    QList<Fixture> m_fixtures;
    PickList *m_list;
    AppButton *m_addButton;
    AppButton *m_cancelButton;
};

// Opens an AddSceneFixtureDialog 400 wide and `height` high and returns at once.
void showAddSceneFixtureDialog(QWidget *context,
                               const QSet<QString> &existingFixtureIds,
                               AddSceneFixtureDialog::OnAdd onAdd,
                               double height);
