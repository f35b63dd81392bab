#include "state/store.h"

#include "modules/effect_color.h"
#include "quor_contract.h"
#include "runtime/engine_log.h"
#include "runtime/errors.h"
#include "state/readable_sections.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace quor::engine::state {

namespace {

constexpr std::string_view logger = "quor.state";

void logError(const QString &message)
{
    log(LogLevel::Error, logger, message.toStdString());
}

// The path of the first infinite or NaN number inside `value`, if there is one.
std::optional<QString> nonFiniteNumber(const QJsonValue &value, const QString &path)
{
    if (value.isDouble() && !std::isfinite(value.toDouble()))
        return path;
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (auto found = nonFiniteNumber(it.value(), path + u'.' + it.key()))
                return found;
        }
    }
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            const QString itemPath = QStringLiteral("%1[%2]").arg(path).arg(i);
            if (auto found = nonFiniteNumber(array.at(i), itemPath))
                return found;
        }
    }
    return std::nullopt;
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Writes `bytes` to a temporary file beside `path` and renames it over `path`; the reason when
// that fails, leaving `path` as it was.
std::optional<QString> replaceFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        return file.errorString();
    // Otherwise the rename may reach the disk before the content it names, and a power cut
    // would leave an empty or partial document in place of the old one.
    if (::fsync(file.handle()) != 0)
        return QStringLiteral("the new content could not be synced to disk (%1)")
            .arg(systemError());
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

// A new name beside `path` for a copy of the document the engine could not read whole. Every
// such copy is named alike, so that the user finds them all in one place.
QString keptName(const QString &path)
{
    const QString stamp
        = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString target = QStringLiteral("%1.corrupt-%2").arg(path, stamp);
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = QStringLiteral("%1.corrupt-%2-%3").arg(path, stamp).arg(n);
    return target;
}

// A copy kept earlier beside `path` that holds exactly `bytes`: a store that could not be
// cleaned up last time (no save succeeded since) is not copied once more at every start.
std::optional<QString> identicalCopy(const QString &path, const QByteArray &bytes)
{
    const QFileInfo document(path);
    const QDir folder = document.absoluteDir();
    for (const QFileInfo &kept : folder.entryInfoList(
             {document.fileName() + QStringLiteral(".corrupt-*")}, QDir::Files | QDir::Hidden)) {
        if (kept.size() != bytes.size())
            continue;
        QFile file(kept.filePath());
        if (file.open(QIODevice::ReadOnly) && file.readAll() == bytes)
            return kept.filePath();
    }
    return std::nullopt;
}

// The rename that replaced the document is kept through a power cut only once the folder that
// lists it is on disk. The new document is in place either way, so a failure is only logged.
void syncFolder(const QString &folder)
{
    const int fd
        = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        logError(QStringLiteral("engine state: the folder %1 could not be synced to disk (%2); "
                                "the last save may not survive a power cut")
                     .arg(folder, systemError()));
    }
    if (fd >= 0)
        ::close(fd);
}

} // namespace

thread_local Store::Gathered *Store::s_gathered = nullptr;

QJsonObject Store::section(const QString &name)
{
    if (s_gathered) {
        const auto found = s_gathered->sections.find(name);
        if (found != s_gathered->sections.end())
            return found->second;
    }
    const std::lock_guard lock(m_mutex);
    ensureLoaded();
    return m_document.value(name).toObject();
}

void Store::setSection(const QString &name, const QJsonObject &value)
{
    if (const std::optional<QString> path = nonFiniteNumber(value, name)) {
        throw OperationError("engine state cannot keep the infinite or NaN number at "
                          + path->toStdString());
    }
    if (s_gathered) {
        s_gathered->sections.insert_or_assign(name, value);
        return;
    }
    const std::lock_guard lock(m_mutex);
    ensureLoaded();
    if (m_document.value(name) == value)
        return;
    QJsonObject changed = m_document;
    changed.insert(name, value);
    save(changed);
}

void Store::together(const std::function<void()> &change)
{
    if (s_gathered) {
        change();
        return;
    }
    Gathered gathered;
    s_gathered = &gathered;
    try {
        change();
    } catch (...) {
        s_gathered = nullptr;
        throw;
    }
    s_gathered = nullptr;
    // The kept locks are released after the save, whether it succeeds or throws; the follow-ups
    // of a saved change run before that, still under them.
    saveGathered(gathered);
    for (const std::function<void()> &followUp : gathered.onSaved)
        followUp();
}

void Store::keepLockedUntilSaved(std::unique_lock<std::mutex> lock,
                                 const std::function<void()> &onSaved)
{
    if (!s_gathered) {
        if (onSaved)
            onSaved();
        return;
    }
    s_gathered->locks.push_back(std::move(lock));
    if (onSaved)
        s_gathered->onSaved.push_back(onSaved);
}

void Store::saveGathered(const Gathered &gathered)
{
    const std::lock_guard lock(m_mutex);
    ensureLoaded();
    QJsonObject changed = m_document;
    bool differs = false;
    for (const auto &[name, value] : gathered.sections) {
        if (changed.value(name) != value) {
            changed.insert(name, value);
            differs = true;
        }
    }
    if (differs)
        save(changed);
}

void Store::load()
{
    const std::lock_guard lock(m_mutex);
    ensureLoaded();
}

QString Store::startProblem()
{
    const std::lock_guard lock(m_mutex);
    ensureLoaded();
    return m_startProblem;
}

void Store::close()
{
    const std::lock_guard lock(m_mutex);
    m_lock.release();
    m_loaded = false;
    m_document = QJsonObject();
    m_saveBlockedBy.clear();
}

QString Store::dataDirectory()
{
    const QString configured = qEnvironmentVariable("KELVORA_ENGINE_DATA");
    if (!configured.isEmpty())
        return configured;
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return base.isEmpty() ? QString() : base + QStringLiteral("/Kelvora/engine");
}

void Store::ensureLoaded()
{
    if (m_loaded)
        return;
    m_lock.acquire(dataDirectory());
    m_loaded = true;
    m_document = QJsonObject();
    m_saveBlockedBy.clear();
    m_startProblem.clear();
    const QString directory = dataDirectory();
    if (directory.isEmpty()) {
        m_path.clear();
        m_saveBlockedBy = QStringLiteral("no data folder is known for this user");
        logError(QStringLiteral("engine state: %1; nothing will be saved").arg(m_saveBlockedBy));
        return;
    }
    m_path = QDir(directory).filePath(QStringLiteral("state.json"));
    removeInterruptedSaves(m_path);
    read(m_path);
}

void Store::read(const QString &path)
{
    QFile file(path);
    if (!file.exists()) {
        startNew();
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        m_saveBlockedBy = QStringLiteral("%1 could not be read (%2)").arg(path, file.errorString());
        logError(QStringLiteral("engine state: %1; starting empty and saving nothing")
                     .arg(m_saveBlockedBy));
        m_startProblem = QStringLiteral("Kelvora's stored data in %1 could not be read (%2).\n"
                                        "Kelvora started empty and saves nothing this time.")
                             .arg(path, file.errorString());
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    QString damage;
    if (parseError.error != QJsonParseError::NoError)
        damage = QStringLiteral("%1 at offset %2")
                     .arg(parseError.errorString())
                     .arg(parseError.offset);
    else if (!document.isObject())
        damage = QStringLiteral("the document is not a JSON object");
    if (damage.isEmpty()) {
        m_document = document.object();
        leaveOutUnreadable(path, bytes);
        return;
    }
    // With the damaged document out of the way the store is as one never saved: a first scene
    // needs its colour scheme as much as after a first start.
    if (setAside(path, damage))
        startNew();
}

void Store::startNew()
{
    if (m_newDocument)
        m_document = m_newDocument();
}

// A save writes a temporary file beside the document and renames it over the document; an engine
// killed before the rename leaves that file behind, as large as the document, once per kill.
void Store::removeInterruptedSaves(const QString &path)
{
    const QFileInfo document(path);
    const QDir directory = document.absoluteDir();
    // Temporary names add a dot and six letters; set-aside copies are longer. The folder is the
    // engine's own, so nothing else there has such a name.
    const QRegularExpression temporary(QRegularExpression::anchoredPattern(
        QStringLiteral("%1\\.[A-Za-z]{6}").arg(QRegularExpression::escape(document.fileName()))));
    const QStringList candidates = directory.entryList({document.fileName() + QStringLiteral(".*")},
                                                       QDir::Files | QDir::Hidden);
    for (const QString &name : candidates) {
        if (!temporary.match(name).hasMatch())
            continue;
        QFile file(directory.filePath(name));
        if (file.remove()) {
            log(LogLevel::Info,
                logger,
                QStringLiteral("engine state: removed %1, left by a save cut short")
                    .arg(file.fileName())
                    .toStdString());
        } else {
            logError(QStringLiteral("engine state: %1, left by a save cut short, could not be "
                                    "removed (%2)")
                         .arg(file.fileName(), file.errorString()));
        }
    }
}

void Store::leaveOutUnreadable(const QString &path, const QByteArray &bytes)
{
    std::vector<UnreadableEntry> unreadable;
    const QJsonObject readable = readableDocument(m_document, unreadable);
    if (unreadable.empty())
        return;
    m_document = readable;
    // The file as it was goes beside the store before anything is written over it.
    QString kept;
    if (const std::optional<QString> earlier = identicalCopy(path, bytes)) {
        kept = *earlier;
    } else {
        kept = keptName(path);
        if (const std::optional<QString> error = replaceFile(kept, bytes)) {
            m_saveBlockedBy = QStringLiteral("%1 holds data that could not be read, and no copy "
                                             "of it could be kept (%2)")
                                  .arg(path, *error);
            logError(QStringLiteral("engine state: %1; saving nothing").arg(m_saveBlockedBy));
            m_startProblem = QStringLiteral("Part of Kelvora's stored data in %1 could not be "
                                            "read, and no copy of it could be kept (%2).\n"
                                            "Kelvora saves nothing this time.")
                                 .arg(path, *error);
            return;
        }
    }
    logError(QStringLiteral("engine state: %1 holds data that could not be read; the file as it "
                            "was is kept as %2")
                 .arg(path, kept));
    for (const UnreadableEntry &entry : unreadable) {
        logError(QStringLiteral("engine state: left out %1 %2: %3")
                     .arg(entry.section, entry.entry, entry.reason));
    }
    m_startProblem = QStringLiteral("Part of Kelvora's stored data could not be read and was "
                                    "left out.\nThe file as it was is kept as %1.")
                         .arg(kept);
    // From now on the store holds what was read; the next start finds nothing to leave out.
    try {
        save(readable);
    } catch (const OperationError &) {
        // save() logged why; the next change tries again.
    }
}

bool Store::setAside(const QString &path, const QString &problem)
{
    const QString target = keptName(path);
    QFile file(path);
    if (!file.rename(target)) {
        m_saveBlockedBy = QStringLiteral("%1 is damaged (%2) and could not be set aside (%3)")
                              .arg(path, problem, file.errorString());
        logError(QStringLiteral("engine state: %1; starting empty and saving nothing")
                     .arg(m_saveBlockedBy));
        m_startProblem = QStringLiteral("Kelvora's stored data in %1 was damaged and could not "
                                        "be set aside (%2).\nKelvora started empty and saves "
                                        "nothing this time.")
                             .arg(path, file.errorString());
        return false;
    }
    logError(QStringLiteral("engine state: %1 is damaged (%2); kept as %3, starting afresh")
                 .arg(path, problem, target));
    // Lines short enough for the status panel's tooltip; the problem itself is in the log.
    m_startProblem = QStringLiteral("Kelvora's stored data was damaged and could not be read.\n"
                                    "The damaged file was kept as %1.\nKelvora started afresh.")
                         .arg(target);
    return true;
}

// The document in memory becomes `document` only once that is on disk: a change that cannot be
// saved is not shown as stored, nor tried again later.
void Store::save(const QJsonObject &document)
{
    if (!m_saveBlockedBy.isEmpty())
        throw OperationError("engine state cannot be saved: " + m_saveBlockedBy.toStdString());
    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath())) {
        const QString problem = QStringLiteral("cannot create %1").arg(info.absolutePath());
        logError(QStringLiteral("engine state: %1").arg(problem));
        throw OperationError("engine state could not be saved: " + problem.toStdString());
    }
    const QByteArray bytes = QJsonDocument(document).toJson(QJsonDocument::Indented);
    if (const std::optional<QString> error = replaceFile(m_path, bytes)) {
        const QString problem = QStringLiteral("%1: %2").arg(m_path, *error);
        logError(QStringLiteral("engine state could not be saved to %1").arg(problem));
        throw OperationError("engine state could not be saved: " + problem.toStdString());
    }
    m_document = document;
    ++m_saves;
    syncFolder(info.absolutePath());
}

Store &store()
{
    // A first scene needs a colour scheme to be made with, so a new store starts with one.
    static Store instance(&effect_color::newStoreSections);
    return instance;
}

} // namespace quor::engine::state

extern "C" int64_t quor_test_store_save_count(void)
{
    return quor::engine::state::store().saveCount();
}
