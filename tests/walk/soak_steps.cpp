#include "app_rail.h"
#include "l10n/app_localizations.h"
#include "pages/scene_editor/scene_editor.h"
#include "pages/scenes/scene_list.h"
#include "pages/scenes/scenes.h"
#include "quor/api/fixture.h"
#include "quor/api/scene.h"
#include "resident_memory.h"
#include "status_widget.h"
#include "support/await.h"
#include "support/engine.h"
#include "walk_steps.h"
#include "walk_user.h"
#include "widgets/app_list_tile.h"
#include "widgets/preview_fixture_fixed.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

constexpr int soakStepsFixtureCount = 8;
constexpr qint64 soakStepsGrowthLimitKib = 5 * 1024;
// Under the address sanitizer freed memory sits in its quarantine and every allocation carries
// shadow memory, so the resident size says nothing about leaks; only the counts are checked there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool soakStepsMeasuresMemory = false;
#else
constexpr bool soakStepsMeasuresMemory = true;
#endif

void soakStepsRequire(bool holds, const QString &what)
{
    if (!holds)
        throw std::runtime_error(what.toStdString());
}

// The engine handles (previews among them) and streams open, as far as the engine knows.
struct SoakStepsCounts
{
    qint64 handles = 0;
    qint64 levels = 0;
    qint64 discovery = 0;
    qint64 midi = 0;

    bool operator==(const SoakStepsCounts &) const = default;

    QString toString() const
    {
        return QStringLiteral("%1 handles, %2 level, %3 discovery and %4 MIDI streams")
            .arg(handles)
            .arg(levels)
            .arg(discovery)
            .arg(midi);
    }
};

SoakStepsCounts soakStepsCountsNow()
{
    test::EngineControls &engine = test::EngineControls::get();
    // A cancelled MIDI stream counts until a note finds it closed.
    engine.midiSendNote("Soak Idle", "soak-idle", 0, 0);
    return {engine.opaqueLiveCount(),
            engine.levelsStreamCount(),
            engine.discoveryStreamCount(),
            engine.midiStreamCount()};
}

// What the soak keeps between its steps.
struct SoakState
{
    qint64 sceneId = 0;
    SoakStepsCounts counts;
    qint64 firstSampleKib = 0;
    int minute = 0;
};

// The walk's scene with eight fixtures, made live: six more fixtures join the walk's two, and
// every fixture runs the mix the walk gave its first one.
void soakStepsScene(SoakState &state)
{
    const QList<SceneItem> scenes = test::await(Scene::list());
    soakStepsRequire(!scenes.isEmpty(), QStringLiteral("the walk left no scene"));
    Scene scene = test::await(Scene::read(scenes.first().id()));
    for (qsizetype i = scene.fixtures().size(); i < soakStepsFixtureCount; ++i) {
        const Fixture fixture = Fixture::create(QStringLiteral("Soak %1").arg(i + 1));
        test::await(fixture.write());
        scene = test::await(scene.addFixture(fixture.id()));
    }
    const auto mixed
        = std::find_if(scene.effectMixes().begin(),
                       scene.effectMixes().end(),
                       [](const auto &entry) { return !entry.second.layers().isEmpty(); });
    soakStepsRequire(mixed != scene.effectMixes().end(),
                     QStringLiteral("no fixture of the walk's scene runs a mix"));
    const EffectMix mix = mixed->second;
    const QList<std::pair<QString, FixtureState>> fixtures = scene.fixtures().entries();
    for (const auto &[fixtureId, fixtureState] : fixtures)
        scene = test::await(scene.updateFixtureEffectMix(fixtureId, mix));
    test::await(scene.write());
    test::await(Scene::activateById(scene.id()));
    state.sceneId = scene.id();
}

void soakStepsOpenSettings(WalkUser &user, const QString &tab)
{
    user.clickText(AppLocalizations::of().setting(2));
    user.clickText(tab);
}

QString soakStepsAboutTab()
{
    return AppLocalizations::of().localeName() == u"fr" ? QStringLiteral("À propos")
                                                        : QStringLiteral("About");
}

// On a settings tab that holds nothing open, the engine's counts settle where they started.
void soakStepsAwaitCounts(WalkUser &user, const SoakStepsCounts &expected)
{
    soakStepsOpenSettings(user, soakStepsAboutTab());
    SoakStepsCounts now;
    try {
        user.waitUntil(QStringLiteral("the engine's counts back to the start"), [&] {
            now = soakStepsCountsNow();
            return now == expected;
        });
    } catch (const std::runtime_error &) {
        throw std::runtime_error(("open after the pages closed: " + now.toString()
                                  + ", at the start: " + expected.toString())
                                     .toStdString());
    }
}

// The scenes page with the live scene in its editor, every fixture's lights shown, and the
// status panel's live graph beside it.
void soakStepsShowScene(WalkUser &user, const SoakState &state)
{
    auto *rail = user.waitFor<AppRail>(QStringLiteral("the navigation rail"));
    user.clickText(AppLocalizations::of().scene(2), rail);
    auto *page = user.waitFor<Scenes>(QStringLiteral("the scenes page"));
    user.waitUntil(QStringLiteral("the scenes page to load"), [page] { return page->isLoaded(); });
    const auto editing = [&] {
        const SceneEditor *editor = page->editor();
        return editor && WalkUser::isShown(editor)
            && editor->session()->workingCopy().id() == state.sceneId;
    };
    if (!editing()) {
        AppListTile *row = nullptr;
        user.waitUntil(QStringLiteral("the scene's row"), [&] {
            row = page->sceneList()->row(state.sceneId);
            return row && WalkUser::isShown(row);
        });
        user.click(row);
    }
    user.waitUntil(QStringLiteral("the live scene in its editor"), editing);
    user.waitUntil(QStringLiteral("every fixture's lights"), [page] {
        const QList<PreviewFixtureFixed *> strips
            = page->editor()->findChildren<PreviewFixtureFixed *>();
        return std::count_if(strips.begin(),
                             strips.end(),
                             [](const PreviewFixtureFixed *strip) {
                                 return WalkUser::isShown(strip) && !strip->image().isNull();
                             })
            >= soakStepsFixtureCount;
    });
    user.waitFor<StatusWidget>(QStringLiteral("the status panel"));
}

void soakStepsIdle(qint64 milliseconds)
{
    if (milliseconds <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// One sample period: the scene runs in its editor, then the user looks through the settings'
// tabs that open streams and leaves them; the engine's counts return to the start and the
// resident memory is sampled.
void soakStepsPeriod(WalkUser &user, SoakState &state, int seconds)
{
    QElapsedTimer period;
    period.start();
    soakStepsShowScene(user, state);
    soakStepsIdle(qint64(seconds) * 1000 - period.elapsed());
    const SoakStepsCounts running = soakStepsCountsNow();
    soakStepsOpenSettings(user, QStringLiteral("Audio"));
    soakStepsOpenSettings(user, AppLocalizations::of().device(2));
    soakStepsOpenSettings(user, QStringLiteral("MIDI"));
    soakStepsAwaitCounts(user, state.counts);

    const qint64 sample = residentMemoryKib();
    ++state.minute;
    if (state.minute == 1)
        state.firstSampleKib = sample;
    const qint64 growth = sample - state.firstSampleKib;
    std::fprintf(stderr,
                 "soak: sample %d: resident %.1f MB, growth since the first %.1f MB; open while "
                 "the scene ran: %s\n",
                 state.minute,
                 double(sample) / 1024,
                 double(growth) / 1024,
                 qPrintable(running.toString()));
    soakStepsRequire(!soakStepsMeasuresMemory || growth < soakStepsGrowthLimitKib,
                     QStringLiteral("resident memory grew by %1 KiB").arg(growth));
}

} // namespace

QList<WalkStep> soakSteps(int periods, int secondsPerPeriod)
{
    auto state = std::make_shared<SoakState>();
    QList<WalkStep> steps{
        {QStringLiteral("soak-scene"),
         [state](WalkUser &user) {
             soakStepsScene(*state);
             soakStepsOpenSettings(user, soakStepsAboutTab());
             user.settle();
             state->counts = soakStepsCountsNow();
             std::fprintf(stderr, "soak: at the start: %s\n", qPrintable(state->counts.toString()));
         }},
    };
    for (int i = 1; i <= periods; ++i) {
        steps.append({QStringLiteral("soak-%1").arg(i, 3, 10, QLatin1Char('0')),
                      [state, secondsPerPeriod](WalkUser &user) {
                          soakStepsPeriod(user, *state, secondsPerPeriod);
                      }});
    }
    return steps;
}
