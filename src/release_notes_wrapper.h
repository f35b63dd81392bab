#pragma once

#include "core/single_child_provider.h"

#include <QCoro/QCoroTask>
#include <QWidget>

// Shows its child unchanged. The first time it is shown it asks the engine whether a new release
// was installed and, if so, opens the release notes once over the window at 80 % of its size.
class ReleaseNotesWrapper final : public SingleChildProvider
{
    Q_OBJECT

public:
    explicit ReleaseNotesWrapper(QWidget *child, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<> checkForReleaseNotes();
    void showDialog(const QString &version, const QString &notes);

    bool m_checked = false;
};
