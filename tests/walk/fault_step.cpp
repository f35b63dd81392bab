#include "fault_step.h"

#include "quor/api/effect.h"
#include "quor/api/effect_color.h"
#include "quor/api/effect_mix.h"
#include "quor/api/fixture.h"
#include "quor/api/fixture_device.h"
#include "quor/api/midi.h"
#include "quor/api/scene.h"
#include "support/await.h"
#include "support/engine.h"
#include "walk_log.h"
#include "walk_user.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

#include <array>
#include <cstdio>
#include <optional>
#include <stdexcept>

namespace {

constexpr std::array faultKinds{
    FaultKind::error, FaultKind::panic, FaultKind::malformed, FaultKind::unwritableStore};

QString faultKindName(FaultKind kind)
{
    switch (kind) {
    case FaultKind::error:
        return QStringLiteral("error");
    case FaultKind::panic:
        return QStringLiteral("panic");
    case FaultKind::malformed:
        return QStringLiteral("malformed");
    case FaultKind::unwritableStore:
        return QStringLiteral("unwritable-store");
    }
    return {};
}

// The case's name in the table and in its steps' names.
QString faultName(const FaultCase &fault)
{
    const QString operation = QString::fromLatin1(fault.operation);
    return fault.what.isEmpty() ? operation : operation + u'-' + fault.what;
}

// The engine's own text of the fault; an error or a panic carries it into the log.
QString faultText(const FaultCase &fault)
{
    return QStringLiteral("walk fault in ") + QString::fromLatin1(fault.operation);
}

// What the engine logs of a save that fails, and its operation's error then says.
QString faultStoreText()
{
    return QStringLiteral("engine state could not be saved");
}

// The text that shows the failure has reached the page: the engine's own for an error or a
// panic; the page's message for a malformed reply, which has none; for a save that failed, the
// operation's own error with the engine's text, which it logs beside the engine's log of it.
QStringList faultLogged(const FaultCase &fault, FaultKind kind)
{
    switch (kind) {
    case FaultKind::error:
    case FaultKind::panic:
        return {faultText(fault)};
    case FaultKind::malformed:
        return {fault.logged};
    case FaultKind::unwritableStore:
        return {QStringLiteral("EngineException(") + faultStoreText() + u':',
                faultStoreText() + QStringLiteral(" to ")};
    }
    return {};
}

// A malformed reply is a bare string where the bridge expects a reply's list.
QByteArray faultReply(const FaultCase &fault, FaultKind kind)
{
    const QByteArray text = '"' + faultText(fault).toLatin1() + '"';
    return kind == FaultKind::error ? "[1, " + text + ']'
        : kind == FaultKind::panic  ? "[3, " + text + ']'
                                    : text;
}

// The engine's state file stands aside for a folder of its name, as a full disk or a read-only
// folder would leave it: no save can replace it. The file comes back when this goes.
class UnwritableStore final
{
public:
    UnwritableStore()
    {
        if (QFileInfo::exists(m_file) && !QFile::rename(m_file, held()))
            throw std::runtime_error("cannot move the engine's state file aside");
        if (!QDir().mkdir(m_file))
            throw std::runtime_error("cannot put a folder where the engine's state file was");
    }

    ~UnwritableStore()
    {
        if (!QDir().rmdir(m_file) || (QFileInfo::exists(held()) && !QFile::rename(held(), m_file)))
            std::fprintf(stderr, "walk: could not put back the engine's state file\n");
    }

    UnwritableStore(const UnwritableStore &) = delete;
    UnwritableStore &operator=(const UnwritableStore &) = delete;

private:
    QString held() const { return m_held.filePath(QStringLiteral("state.json")); }

    const QString m_file
        = QDir(qEnvironmentVariable("KELVORA_ENGINE_DATA")).filePath(QStringLiteral("state.json"));
    const QTemporaryDir m_held;
};

// Everything the engine stores that the walk makes, read back through the bridge.
QString faultStoredText()
{
    QStringList stored;
    for (const EffectColorScheme &scheme : test::await(EffectColorScheme::readAll()))
        stored.append(scheme.toString());
    for (const EffectItem &item : test::await(Effect::list()))
        stored.append(test::await(Effect::read(item.id())).toString());
    for (const EffectMixItem &item : test::await(EffectMix::list()))
        stored.append(test::await(EffectMix::read(item.id())).toString());
    for (const Fixture &fixture : test::await(Fixture::all()))
        stored.append(fixture.toString());
    // A device's health is the network's, not stored.
    for (const FixtureDevice &device : test::await(FixtureDevice::all())) {
        stored.append(QStringList{
            device.id(), device.name(), device.model(), QString::number(device.maxBrightness())}
                          .join(u' '));
    }
    for (const SceneItem &item : test::await(Scene::list()))
        stored.append(test::await(Scene::read(item.id())).toString());
    for (const MidiBinding &binding : test::await(MidiBinding::list()))
        stored.append(binding.toString());
    const std::optional<qint64> active = test::await(Scene::activeSceneId());
    stored.append(active ? QString::number(*active) : QStringLiteral("no active scene"));
    return stored.join(u'\n');
}

// The outcomes so far, by operation and fault kind, in the order the walk meets them.
class FaultTable final
{
public:
    explicit FaultTable(QString path)
        : m_path(std::move(path))
    {}

    void record(const FaultCase &fault, FaultKind kind, const QString &outcome)
    {
        const QString operation = faultName(fault);
        if (!m_order.contains(operation))
            m_order.append(operation);
        m_outcomes[operation][faultKindName(kind)] = outcome;
        write();
    }

private:
    void write() const
    {
        QStringList lines{QStringLiteral("\"kept, logged\": the application stayed up, the failure "
                                         "was logged and what was stored before read back "
                                         "unchanged; the walk's next step then shows the page "
                                         "still works, or the walk fails."),
                          QString(),
                          QStringLiteral("| operation | error | panic | malformed | unwritable "
                                         "store |"),
                          QStringLiteral("|---|---|---|---|---|")};
        for (const QString &operation : m_order) {
            QStringList cells{operation};
            for (FaultKind kind : faultKinds)
                cells.append(m_outcomes[operation].value(faultKindName(kind), QStringLiteral("-")));
            lines.append(QStringLiteral("| ") + cells.join(QStringLiteral(" | "))
                         + QStringLiteral(" |"));
        }
        QFile file(m_path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("cannot write the fault report " + m_path.toStdString());
        file.write((lines.join(u'\n') + u'\n').toUtf8());
    }

    QString m_path;
    QStringList m_order;
    QMap<QString, QMap<QString, QString>> m_outcomes;
};

// Makes the case's operation fail as `kind` says while the user provokes it, and checks that
// what was stored reads back as `stored` once the failure has reached the page.
void faultProvoke(WalkUser &user, const FaultCase &fault, FaultKind kind, const QString &stored)
{
    std::optional<UnwritableStore> unwritable;
    if (kind == FaultKind::unwritableStore)
        unwritable.emplace();
    else
        test::scriptReply(fault.operation, faultReply(fault, kind).constData());
    fault.provoke(user);
    for (const QString &logged : faultLogged(fault, kind)) {
        user.waitUntil(QStringLiteral("the failure logged with \"") + logged + u'"',
                       [&logged] { return WalkLog::current()->contains(logged); });
    }
    if (faultStoredText() != stored)
        throw std::runtime_error("what was stored before changed");
}

void faultRun(WalkUser &user, const FaultCase &fault, FaultKind kind, FaultTable &table)
{
    if (fault.prepare)
        fault.prepare(user);
    const QString stored = faultStoredText();
    // A crash leaves this in the table.
    table.record(fault, kind, QStringLiteral("application gone"));
    try {
        faultProvoke(user, fault, kind, stored);
        if (fault.recover)
            fault.recover(user);
    } catch (const std::exception &e) {
        test::EngineControls::get().reset();
        table.record(fault, kind, QStringLiteral("FAILED: ") + QString::fromUtf8(e.what()));
        throw;
    }
    table.record(fault, kind, QStringLiteral("kept, logged"));
}

QList<WalkStep> faultSteps(const FaultCase &fault, const std::shared_ptr<FaultTable> &table)
{
    QList<WalkStep> steps;
    for (FaultKind kind : fault.kinds) {
        // The engine logs a save that fails.
        QStringList provokes{fault.logged};
        if (kind == FaultKind::unwritableStore)
            provokes.append(faultStoreText());
        steps.append({QStringLiteral("fault-%1-%2").arg(faultName(fault), faultKindName(kind)),
                      [fault, kind, table](WalkUser &user) { faultRun(user, fault, kind, *table); },
                      provokes});
    }
    return steps;
}

} // namespace

QList<WalkStep>
withFaults(const QList<WalkStep> &steps, const QList<FaultCase> &cases, const QString &report)
{
    const auto table = std::make_shared<FaultTable>(report);
    QList<WalkStep> faulted;
    QList<const FaultCase *> placed;
    for (const WalkStep &step : steps) {
        for (const FaultCase &fault : cases) {
            if (fault.before == step.name) {
                faulted.append(faultSteps(fault, table));
                placed.append(&fault);
            }
        }
        faulted.append(step);
    }
    // A case whose step the walk lost, or whose name another case has, would otherwise drop out
    // of the table unnoticed.
    QStringList names;
    for (const FaultCase &fault : cases) {
        if (names.contains(faultName(fault))) {
            faulted.append({QStringLiteral("fault-") + faultName(fault), [](WalkUser &) {
                                throw std::runtime_error("two fault cases have this name");
                            }});
        }
        names.append(faultName(fault));
        if (!placed.contains(&fault)) {
            faulted.append(
                {QStringLiteral("fault-") + faultName(fault), [before = fault.before](WalkUser &) {
                     throw std::runtime_error("the walk has no step " + before.toStdString());
                 }});
        }
    }
    return faulted;
}
