#pragma once

#include "data/updates/update_client.h"
#include "widgets/app_progress_bar.h"
#include "widgets/dialog_buttons.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class QLabel;
class QVBoxLayout;

// The content of the update dialog: the client's current state with its texts and buttons,
// following every change of it. Closing the dialog never stops what the client is doing.
class AppUpdateDialog final : public QWidget
{
    Q_OBJECT

public:
    explicit AppUpdateDialog(UpdateClient *client, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_title; }
    QWidget *body() const { return m_body; }
    DialogButtons *buttonRow() const { return m_buttons; }
    // Shown while downloading; null otherwise.
    AppProgressBar *progressBar() const { return m_progressBar; }

private:
    struct Content;

    void onStateChanged();
    void buildContent();
    void buildStateContent(Content &content, const UpdateState &state);
    void buildAvailable(Content &content, const UpdateState &state);
    void buildDownloading(Content &content, const UpdateState &state);
    void buildReadyToInstall(Content &content, const UpdateState &state);
    void buildInstalling(Content &content);
    void buildFailed(Content &content, const UpdateState &state);
    void buildBlockedBySupportPolicy(Content &content);
    void buildFreshInstallRequired(Content &content, const UpdateState &state);
    void close();
    QCoro::Task<> download();
    QCoro::Task<> retry();

    QPointer<UpdateClient> m_client;
    QLabel *m_title = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    QVBoxLayout *m_buttonLayout = nullptr;
    QPointer<QWidget> m_body;
    QPointer<DialogButtons> m_buttons;
    QPointer<AppProgressBar> m_progressBar;
    // What the shown content was built from; a change of it builds the content anew.
    QString m_contentKey;
};
