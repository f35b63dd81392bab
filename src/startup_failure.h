#pragma once

#include <QString>
#include <QWidget>

class QAction;

// Fills the window with the reason the application cannot run, in place of a window that never
// appears or a progress ring that never ends. Without an engine there is no application menu,
// so it brings its own with Quit (and Quit's shortcut), which closes the window.
class StartupFailure final : public QWidget
{
    Q_OBJECT

public:
    // `message` says what failed, `detail` is the error's own text.
    StartupFailure(const QString &message, const QString &detail, QWidget *parent = nullptr);

    QString message() const { return m_message; }
    QString detail() const { return m_detail; }
    QAction *quitAction() const { return m_quitAction; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_message;
    QString m_detail;
    QAction *m_quitAction;
};
