#include "release_notes_wrapper.h"

#include "core/logging/logger.h"
#include "core/future_result.h"
#include "quor/api/app_releases.h"
#include "widgets/app_dialog.h"
#include "widgets/app_release_notes_dialog.h"

#include <QTimer>

#include <exception>

ReleaseNotesWrapper::ReleaseNotesWrapper(QWidget *child, QWidget *parent)
    : SingleChildProvider(child, parent)
{}

void ReleaseNotesWrapper::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_checked)
        return;
    m_checked = true;
    checkForReleaseNotes();
}

QCoro::Task<> ReleaseNotesWrapper::checkForReleaseNotes()
{
    const QPointer<ReleaseNotesWrapper> self = this;
    QString version;
    QString notes;
    try {
        if (!co_await resultOf(isNewRelease()))
            co_return;
        version = co_await resultOf(getLatestReleaseVersion());
        notes = co_await resultOf(getNewReleaseNotes());
    } catch (const std::exception &e) {
        Logger::get(QStringLiteral("kelvora.release_notes"))
            .warning(QStringLiteral("Could not read the release notes"), LogError::fromException(e));
        co_return;
    }
    if (!self)
        co_return;
    // After the next frame, so that the dialog opens over the drawn home view.
    QTimer::singleShot(0, this, [this, version, notes] { showDialog(version, notes); });
}

void ReleaseNotesWrapper::showDialog(const QString &version, const QString &notes)
{
    const QSize area = window()->size();
    showAppDialog(new AppReleaseNotesDialog(version, notes),
                  this,
                  {.width = area.width() * 0.8, .height = area.height() * 0.8});
}
