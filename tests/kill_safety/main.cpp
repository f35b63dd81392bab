#include "store_check.h"
#include "store_readback.h"
#include "store_workload.h"

#include "support/engine.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <exception>

// The program the kill loop (scripts/kill_safety.sh) starts and kills:
//   kill_safety_driver run <data folder> <files folder> <journal> [padding effects] [steps]
//     changes the store through the engine until killed (or for that many steps);
//   kill_safety_driver check <data folder> <files folder> <journal>
//     looks at what the kill left, prints what it found and exits 1 when the store is damaged.
namespace {

int usage()
{
    std::fputs("usage: kill_safety_driver run DATA FILES JOURNAL [PADDING [STEPS]]\n"
               "       kill_safety_driver check DATA FILES JOURNAL\n",
               stderr);
    return 2;
}

int runWorkload(const QStringList &args)
{
    test::ensureBridge(args.at(2));
    const kill_safety::StoreReadback stored = kill_safety::readBackStore();
    if (!stored.problems.isEmpty()) {
        std::fprintf(stderr,
                     "the store is damaged before the run:\n%s\n",
                     qPrintable(stored.problems.join(u'\n')));
        return 1;
    }
    kill_safety::StoreWorkload workload(
        {.filesDirectory = args.at(3),
         .journalPath = args.at(4),
         .paddingEffects = args.value(5, QStringLiteral("0")).toInt(),
         .steps = args.value(6, QStringLiteral("-1")).toLongLong()},
        stored.model);
    workload.run();
    return 0;
}

int check(const QStringList &args)
{
    const kill_safety::CheckOutcome outcome = kill_safety::checkStoreAfterKill(
        {.dataDirectory = args.at(2), .filesDirectory = args.at(3), .journalPath = args.at(4)});
    for (const QString &problem : outcome.problems)
        std::fprintf(stderr, "%s\n", qPrintable(problem));
    // Lines for the loop to count: whether a save was cut short, whether a change was in
    // progress, and whether it was kept.
    if (outcome.saveCutShort)
        std::printf("save cut short: its temporary file was left\n");
    if (outcome.changeInProgress.isEmpty())
        std::printf("change in progress: none\n");
    else
        std::printf("change in progress: %s, stored: %s\n",
                    qPrintable(outcome.changeInProgress),
                    outcome.changeStored ? "yes" : "no");
    return outcome.problems.isEmpty() ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    // Discovery reports its devices within a fraction of a second.
    if (qEnvironmentVariableIsEmpty("KELVORA_ENGINE_TIME_SCALE"))
        qputenv("KELVORA_ENGINE_TIME_SCALE", "20");
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("QBR_LUMO_LOAD_EXTERNAL_LIBRARY_NATIVE_LIB_DIR"))
        qputenv("QBR_LUMO_LOAD_EXTERNAL_LIBRARY_NATIVE_LIB_DIR",
                QCoreApplication::applicationDirPath().toLocal8Bit());
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 5)
        return usage();
    try {
        if (args.at(1) == u"run" && args.size() <= 7)
            return runWorkload(args);
        if (args.at(1) == u"check" && args.size() == 5)
            return check(args);
        return usage();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "kill_safety_driver: %s\n", e.what());
        return 2;
    }
}
