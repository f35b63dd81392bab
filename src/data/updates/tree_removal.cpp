/*
 * Deletes a file or a whole directory tree without blocking the event loop. start deals at once
 * with a missing path or a single file or link. Otherwise runStep removes a limited number of
 * entries per event-loop turn, depth first, and schedules itself again until its stack of folders
 * is empty. Every outcome, including the immediate ones, goes through finish on a later turn, so
 * finished is emitted only after start has returned.
 */
#include "data/updates/tree_removal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace {

// Example: a folder of 1000 files takes about five turns.
constexpr int entriesPerStep = 200;

} // namespace

TreeRemoval::TreeRemoval(const QString &path, QObject *parent)
    : QObject(parent)
    , m_path(path)
{}

void TreeRemoval::start()
{
    const QFileInfo info(m_path);
    // A dangling symlink reports no existence but is still removed below.
    if (!info.exists() && !info.isSymLink()) {
        QTimer::singleShot(0, this, [this] { finish(std::nullopt); });
        return;
    }
    // A symlink to a folder is removed as a link and never followed.
    if (info.isSymLink() || !info.isDir()) {
        const bool removed = QFile::remove(m_path);
        QTimer::singleShot(0, this, [this, removed] {
            finish(removed ? std::nullopt
                           : std::optional(QStringLiteral("Could not delete %1").arg(m_path)));
        });
        return;
    }
    m_pending.append(m_path);
    QTimer::singleShot(0, this, &TreeRemoval::runStep);
}

void TreeRemoval::runStep()
{
    int budget = entriesPerStep;
    while (budget > 0 && !m_pending.isEmpty()) {
        // m_pending is a stack: the deepest folder is worked on first, and a folder is removed
        // only after a listing finds no subfolder left in it.
        const QString folder = m_pending.last();
        const QFileInfoList entries = QDir(folder).entryInfoList(
            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        bool descended = false;
        for (const QFileInfo &entry : entries) {
            // Goes into the first real subfolder at once; this folder is listed again when the
            // stack returns to it.
            if (entry.isDir() && !entry.isSymLink()) {
                m_pending.append(entry.absoluteFilePath());
                descended = true;
                break;
            }
            if (!QFile::remove(entry.absoluteFilePath())) {
                finish(QStringLiteral("Could not delete %1").arg(entry.absoluteFilePath()));
                return;
            }
            if (--budget == 0)
                break;
        }
        // When the budget ran out, the folder stays on the stack and the loop ends.
        if (descended || budget == 0)
            continue;
        if (!QDir().rmdir(folder)) {
            finish(QStringLiteral("Could not delete %1").arg(folder));
            return;
        }
        m_pending.removeLast();
        // Removing a folder also uses one unit of budget.
        --budget;
    }
    if (m_pending.isEmpty())
        finish(std::nullopt);
    else
        QTimer::singleShot(0, this, &TreeRemoval::runStep);
}

void TreeRemoval::finish(std::optional<QString> error)
{
    m_error = std::move(error);
    m_finished = true;
    emit finished();
}
