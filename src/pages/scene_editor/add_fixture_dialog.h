#pragma once

#include "quor/api/fixture.h"
#include "widgets/owner_callback.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

class AppButton;
class FixtureChecklist;

namespace scene_editor {

// Lists the stored fixtures that the scene does not have yet, all ticked at first, and hands the
// ticked ones, in list order, to the scene editor. The fixtures are read once when the dialog
// opens; until then the list is empty and Add is disabled.
class AddFixtureDialog final : public QWidget
{
    Q_OBJECT

public:
    using OnAdd = OwnerCallback<const QList<Fixture> &>;

    static constexpr int dialogWidth = 400;

    AddFixtureDialog(QSet<QString> existingFixtureIds, OnAdd onAdd, QWidget *parent = nullptr);

    FixtureChecklist *list() const { return m_list; }
    AppButton *addButton() const { return m_addButton; }
    AppButton *cancelButton() const { return m_cancelButton; }

private:
    QCoro::Task<> readFixtures();
    void updateButtonState();
    void addFixtureDevices();
    void close();

    QSet<QString> m_existingFixtureIds;
    OnAdd m_onAdd;
    FixtureChecklist *m_list;
    AppButton *m_addButton;
    AppButton *m_cancelButton;
};

// Opens an AddFixtureDialog 400 wide and `height` high and returns at once.
void showAddFixtureDialog(QWidget *context,
                          const QSet<QString> &existingFixtureIds,
                          AddFixtureDialog::OnAdd onAdd,
                          double height);

} // namespace scene_editor
