/*
 * Drives a SceneList on its own in a test window, with each callback appending a SceneListCall to
 * calls so a test can compare what the list handed to the page, in order. show() pushes scenes,
 * selection and active id through setValues and waits until the new rows take clicks; the helpers
 * then read row titles, play icon colours and menus, or press and drag with real mouse events. A
 * parameterised suite checks when the add and play buttons glow; the other tests cover row marks,
 * callbacks, the MIDI binding entry and drops.
 */
#include "app_services/onboarding_step.h"
#include "l10n/app_localizations.h"
#include "pages/library/library_list_page.h"
#include "pages/midi/add_midi_binding_dialog.h"
#include "pages/scenes/scene_list.h"
#include "support/await.h"
#include "support/engine_test.h"
#include "support/page_window.h"
#include "widgets/app_dialog.h"
#include "widgets/app_icon.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_list_tile.h"
#include "widgets/app_list_tile_text.h"
#include "widgets/app_pulldown_button.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// Ids beyond what a double holds exactly.
constexpr qint64 sceneListFirstId = (qint64(1) << 53) + 1;

// Each id is sceneListFirstId plus an even step, so a count of 3 gives first, first + 2 and first
// + 4. All are odd and above 2^53, so none survives a trip through a double, and any such
// conversion inside the list shows up as a wrong id. Names count from 1: "Scene 1" to "Scene 3".
QList<SceneItem> sceneListItems(int count)
{
    QList<SceneItem> items;
    for (int i = 0; i < count; ++i)
        items.append(SceneItem(sceneListFirstId + 2 * i, QStringLiteral("Scene %1").arg(i + 1)));
    return items;
}

// What the list handed to the page, in order.
struct SceneListCall
{
    // Name of the callback that fired; first and second stay 0 where it carries fewer values, so
    // create keeps both at 0 and a single-id callback keeps second at 0.
    QString callback;
    qint64 first = 0;
    qint64 second = 0;
    bool operator==(const SceneListCall &) const = default;
};

// gtest prints a mismatched call through this, as in "reorder(0, 2)".
void PrintTo(const SceneListCall &call, std::ostream *out)
{
    *out << call.callback.toStdString() << "(" << call.first << ", " << call.second << ")";
}

class SceneListTest : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
        // Starts with no onboarding step, which is what the glow cases with std::nullopt assume;
        // TearDown clears it again so no step leaks into the next test.
        currentOnboardingStep().setValue(std::nullopt);
        const auto record = [this](const QString &name) {
            return [this, name](qint64 id) {
                calls.append({name, id});
            };
        };
        list = new SceneList({
            .onReorder =
                [this](int from, int to) {
                    calls.append({QStringLiteral("reorder"), from, to});
                },
            .onCreate = [this] { calls.append({QStringLiteral("create")}); },
            .onRename = record(QStringLiteral("rename")),
            .onDuplicate = record(QStringLiteral("duplicate")),
            .onDelete = record(QStringLiteral("delete")),
            .onSelect = record(QStringLiteral("select")),
            .onActivate = record(QStringLiteral("activate")),
        });
        window = std::make_unique<test::PageWindow>(list, QSize(400, 600));
    }

    void TearDown() override
    {
        window.reset();
        currentOnboardingStep().setValue(std::nullopt);
    }

    void show(const QList<SceneItem> &scenes,
              std::optional<qint64> selected = std::nullopt,
              std::optional<qint64> active = std::nullopt)
    {
        list->setValues(scenes, selected, active);
        const QList<AppListTile *> rows = list->rows();
        // Taps are only sent once every row built from the new values can take them.
        test::PageWindow::waitUntilClickable({rows.begin(), rows.end()});
    }

    QStringList rowNames() const
    {
        QStringList names;
        for (AppListTile *row : list->rows())
            names.append(row->text()->title());
        return names;
    }

    QColor playColor(qint64 id) const
    {
        // The icon inside the play button carries the colour that marks the active scene.
        return static_cast<AppIcon *>(list->playButton(id)->child())->color();
    }

    // Takes row `from` by its name and drops it with its centre on the centre of row `onto`.
    void dragRow(int from, int onto) const
    {
        const QList<AppListTile *> rows = list->rows();
        QWidget *top = window->window();
        const QPoint start = rows[from]->text()->mapTo(top, rows[from]->text()->rect().center());
        // Moves straight down by the distance between the two rows' tops; when from equals onto,
        // end equals start.
        const QPoint end = start + QPoint(0, rows[onto]->y() - rows[from]->y());
        QWindow *handle = top->windowHandle();
        QTest::mouseMove(handle, start);
        QTest::mousePress(handle, Qt::LeftButton, {}, start);
        // A first 15-pixel step towards the target turns the press into a drag before the jump to
        // end; for a drop onto itself it goes down and the release comes back at the start.
        QTest::mouseMove(handle, start + QPoint(0, end.y() >= start.y() ? 15 : -15));
        QTest::mouseMove(handle, end);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, end);
        // Posted events are delivered so a reorder callback fires before the caller reads calls.
        test::deliverPostedEvents();
    }

    void chooseMenuEntry(qint64 id, const QString &label) const
    {
        test::PageWindow::choose(list->menu(id), label);
    }

    SceneList *list = nullptr;
    std::unique_ptr<test::PageWindow> window;
    QList<SceneListCall> calls;
};

// One row of the glow table: scenes shown, onboarding step, whether the first scene is active, and
// whether the add button and every play button must glow.
struct SceneListGlowCase
{
    const char *name;
    int scenes;
    std::optional<OnboardingStep> step;
    bool active;
    bool addGlows;
    bool playGlows;
};

class SceneListGlow : public SceneListTest, public ::testing::WithParamInterface<SceneListGlowCase>
{};

// The add button draws a new user to the first scene; the play button to its activation.
TEST_P(SceneListGlow, FollowsTheScenesTheActiveSceneAndTheOnboardingStep)
{
    const SceneListGlowCase &c = GetParam();
    const QList<SceneItem> scenes = sceneListItems(c.scenes);
    show(scenes,
         std::nullopt,
         c.active ? std::optional(scenes.first().id()) : std::optional<qint64>());
    // The header follows the step as it changes.
    currentOnboardingStep().setValue(c.step);
    EXPECT_EQ(list->addButton()->glow(), c.addGlows);
    for (const SceneItem &scene : scenes)
        EXPECT_EQ(list->playButton(scene.id())->glow(), c.playGlows) << scene.name().toStdString();
}

// Read by row: with no scenes, add glows only with no step or at OnboardingStep::scene, not at
// fixture or addSceneFixture. Play glows only with exactly one scene and none active; an active
// scene or a second scene turns it off.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    SceneListGlow,
    ::testing::Values(
        SceneListGlowCase{"NoScenesNoTutorial", 0, std::nullopt, false, true, false},
        SceneListGlowCase{"NoScenesAtTheSceneStep", 0, OnboardingStep::scene, false, true, false},
        SceneListGlowCase{
            "NoScenesAtAnEarlierStep", 0, OnboardingStep::fixture, false, false, false},
        SceneListGlowCase{
            "NoScenesAtALaterStep", 0, OnboardingStep::addSceneFixture, false, false, false},
        SceneListGlowCase{"OneSceneNoneActive", 1, std::nullopt, false, false, true},
        SceneListGlowCase{"OneSceneAtTheSceneStep", 1, OnboardingStep::scene, false, false, true},
        SceneListGlowCase{"OneSceneActive", 1, OnboardingStep::activateScene, true, false, false},
        SceneListGlowCase{"TwoScenesNoneActive", 2, std::nullopt, false, false, false}),
    [](const ::testing::TestParamInfo<SceneListGlowCase> &info) { return info.param.name; });

TEST_F(SceneListTest, MarksTheSelectedRowAndTheActivePlayButton)
{
    const QList<SceneItem> scenes = sceneListItems(3);
    show(scenes, scenes[1].id(), scenes[2].id());
    EXPECT_EQ(rowNames(), (QStringList{"Scene 1", "Scene 2", "Scene 3"}));
    const QList<AppListTile *> rows = list->rows();
    EXPECT_FALSE(rows[0]->isSelected());
    EXPECT_TRUE(rows[1]->isSelected());
    EXPECT_FALSE(rows[2]->isSelected());
    // Scenes 1 and 2 share the same colour although scene 2 is selected; only the active scene 3
    // takes the other one.
    EXPECT_EQ(playColor(scenes[0].id()), QColor::fromRgba(0x44FFFFFF));
    EXPECT_EQ(playColor(scenes[1].id()), QColor::fromRgba(0x44FFFFFF)) << "selected, not active";
    EXPECT_EQ(playColor(scenes[2].id()), QColor::fromRgb(0x64, 0xFF, 0x64));

    // Showing again without selected or active ids clears both marks, and scene 3's icon goes back
    // to the inactive colour.
    show(scenes);
    for (AppListTile *row : list->rows())
        EXPECT_FALSE(row->isSelected());
    EXPECT_EQ(playColor(scenes[2].id()), QColor::fromRgba(0x44FFFFFF));
}

TEST_F(SceneListTest, HandsEveryActionToThePageWithTheRowsId)
{
    const QList<SceneItem> scenes = sceneListItems(2);
    show(scenes);
    const qint64 id = scenes[1].id();
    // The tap order fixes the order of calls: row, play, add, then three menu entries, each with
    // scene 2's id except create, which carries none.
    test::PageWindow::click(list->row(id));
    test::PageWindow::click(list->playButton(id));
    test::PageWindow::click(list->addButton());
    chooseMenuEntry(id, QStringLiteral("Rename"));
    chooseMenuEntry(id, QStringLiteral("Duplicate"));
    chooseMenuEntry(id, QStringLiteral("Delete"));
    EXPECT_EQ(calls,
              (QList<SceneListCall>{{QStringLiteral("select"), id},
                                    {QStringLiteral("activate"), id},
                                    {QStringLiteral("create")},
                                    {QStringLiteral("rename"), id},
                                    {QStringLiteral("duplicate"), id},
                                    {QStringLiteral("delete"), id}}));

    QStringList labels;
    for (const AppPulldownButtonItem &item : list->menu(id)->items())
        labels.append(item.label);
    EXPECT_EQ(labels, (QStringList{"Rename", "Duplicate", "Delete", "Add MIDI Binding"}));
}

TEST_F(SceneListTest, TheMidiBindingEntryOpensTheDialogForTheRowsScene)
{
    const QList<SceneItem> scenes = sceneListItems(2);
    show(scenes);
    // This entry is handled by the list itself: it opens a dialog whose action activates the row's
    // scene, with its full id.
    chooseMenuEntry(scenes[1].id(), QStringLiteral("Add MIDI Binding"));
    AppDialog *dialog = window->waitForDialog();
    auto *binding = dialog->findChild<AddMidiBindingDialog *>();
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(binding->action(), MidiAction(MidiAction_ActivateScene(scenes[1].id())));
    window->click(binding->cancelButton());
    window->waitForNoDialog();
    // Cancelling leaves calls empty: nothing of the binding flow reaches the page callbacks.
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(SceneListTest, ADroppedRowReportsItsOldAndNewPlace)
{
    const QList<SceneItem> scenes = sceneListItems(3);
    const struct
    {
        int from;
        int onto;
        std::optional<SceneListCall> expected;
    } cases[] = {
        {0, 2, SceneListCall{QStringLiteral("reorder"), 0, 2}},
        {2, 0, SceneListCall{QStringLiteral("reorder"), 2, 0}},
        {1, 1, std::nullopt},
    };
    // Each case shows the three scenes afresh and clears calls, so one drag cannot spill into the
    // next; a row dropped onto itself must report nothing.
    for (const auto &c : cases) {
        show(scenes);
        calls.clear();
        dragRow(c.from, c.onto);
        EXPECT_EQ(calls, c.expected ? QList<SceneListCall>{*c.expected} : QList<SceneListCall>())
            << c.from << " onto " << c.onto;
        // The list does not move the row itself: the page hands it the new order.
        EXPECT_EQ(rowNames(), (QStringList{"Scene 1", "Scene 2", "Scene 3"}));
    }
}

} // namespace
