#pragma once

#include <QString>
#include <QWidget>

// Fills the window with the reason the application cannot run, in place of a window that never
// appears or a progress ring that never ends.
class StartupFailure final : public QWidget
{
    Q_OBJECT

public:
    // `message` says what failed, `detail` is the error's own text.
    StartupFailure(const QString &message, const QString &detail, QWidget *parent = nullptr);

    QString message() const { return m_message; }
    QString detail() const { return m_detail; }

private:
    QString m_message;
    QString m_detail;
};
