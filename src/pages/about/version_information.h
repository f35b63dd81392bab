#pragma once

#include <QPointer>
#include <QWidget>

class AppUpdates;
class QLabel;

// The About tab's first page: the product, its version, the updater's status, the community
// link and the buttons to the notices and to a manual update check.
class VersionInformation final : public QWidget
{
    Q_OBJECT

public:
    explicit VersionInformation(QWidget *parent = nullptr);

    QString statusText() const;

signals:
    void acknowledgmentsRequested();

protected:
    bool event(QEvent *event) override;

private:
    void followUpdates();
    void showStatus();

    QLabel *m_version = nullptr;
    QLabel *m_status = nullptr;
    QPointer<AppUpdates> m_updates;
};
