#pragma once

#include <QFile>
#include <QString>

#include <optional>

namespace kill_safety {

// The states a store may show after a kill: that of the last completed change, or that of the
// change in progress if the engine never answered it.
struct JournalTail
{
    QString completed;
    std::optional<QString> inProgress;
    // What the change in progress was ("save", "import", ...); empty without one.
    QString inProgressKind;
};

// The loop's record of its changes to the store, kept outside the store: "base <step>
// <fingerprint> ;" for the state a run found when it started, "next <step> <fingerprint> <kind> ;"
// before a change is handed to the engine, "done <step> ;" once the engine answered. Each line
// goes to the file in one write and ends in ";", so that a line a kill cut short is told apart and
// left out.
class KillJournal final
{
public:
    explicit KillJournal(const QString &path);

    // The step after the last one recorded.
    qint64 nextStep() const { return m_step; }
    // The state the store shows before this run's first change. A change a kill cut short may
    // or may not have been kept; what follows it builds on what the store was found to hold.
    void base(const QString &fingerprint);
    // `kind` is one word.
    void begin(const QString &fingerprint, const QString &kind);
    void done();

    // `initial` is the empty store's fingerprint.
    static JournalTail tail(const QString &path, const QString &initial);

private:
    void append(const QString &line);

    QFile m_file;
    qint64 m_step = 0;
};

} // namespace kill_safety
