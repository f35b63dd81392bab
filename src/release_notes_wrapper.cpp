/*
 * Checks once, on first show, whether a new release is installed, and if so opens its release
 * notes dialog over the window. showEvent starts the check as a detached task. The task asks the
 * engine in turn for the new-release flag, the version and the notes, then posts showDialog to the
 * event loop. The dialog gets a callback that acknowledges the release in a further detached task.
 */
#include "release_notes_wrapper.h"

#include "core/detached_task.h"
#include "core/future_result.h"
#include "core/logging/logger.h"
#include "quor/api/app_releases.h"
#include "widgets/app_dialog.h"
#include "widgets/app_release_notes_dialog.h"

#include <QTimer>

namespace {

const Logger &releaseNotesWrapperLog()
{
    return Logger::get(QStringLiteral("kelvora.release_notes"));
}

QCoro::Task<> acknowledge()
{
    co_await resultOf(acknowledgeRelease());
}

} // namespace

ReleaseNotesWrapper::ReleaseNotesWrapper(QWidget *child, QWidget *parent)
    : SingleChildProvider(child, parent)
{}

void ReleaseNotesWrapper::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_checked)
        return;
    // This is set before the task starts, so a widget that is hidden and shown again does not
    // check a second time.
    m_checked = true;
    runDetached(checkForReleaseNotes(),
                releaseNotesWrapperLog(),
                QStringLiteral("Could not read the release notes"));
}

QCoro::Task<> ReleaseNotesWrapper::checkForReleaseNotes()
{
    const QPointer<ReleaseNotesWrapper> self = this;
    if (!co_await resultOf(isNewRelease()))
        co_return;
    const QString version = co_await resultOf(getLatestReleaseVersion());
    const QString notes = co_await resultOf(getNewReleaseNotes());
    // The widget may be destroyed during the awaits, and this guard protects the use of this in
    // the timer below.
    if (!self)
        co_return;
    // After the next frame, so that the dialog opens over the drawn home view.
    QTimer::singleShot(0, this, [this, version, notes] { showDialog(version, notes); });
}

void ReleaseNotesWrapper::showDialog(const QString &version, const QString &notes)
{
    const QSize area = window()->size();
    // Not awaited: the dialog closes at once, and a failure is only logged.
    const auto acknowledgeSeen = [] {
        runDetached(acknowledge(),
                    releaseNotesWrapperLog(),
                    QStringLiteral("Could not acknowledge the release"));
    };
    showAppDialog(new AppReleaseNotesDialog(version, notes, acknowledgeSeen),
                  this,
                  {.width = area.width() * 0.8, .height = area.height() * 0.8});
}
