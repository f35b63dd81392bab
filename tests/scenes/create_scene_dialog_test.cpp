/*
 * Drives the three-stage create-scene dialog (name, colour scheme, fixtures) through its widgets,
 * over an engine that the fixture's SetUp empties of scenes, fixtures and schemes. The fixture
 * opens the dialog with a callback that appends each handed-over scene to `created`. It then waits
 * for posted engine replies and events, so the dialog's lists are built before a test looks at
 * them. After each key press or click, tests check the stage, which buttons are enabled and what
 * is selected. They read the engine's scene list through `createSceneStoredNames` to tell a stored
 * result from one only handed over.
 */
#include "pages/scenes/create_scene_dialog.h"
#include "scene_editor_fixture.h"
#include "widgets/app_checkbox.h"
#include "widgets/app_list_tile.h"
#include "widgets/pick_list.h"

namespace {

// Names of every scene the engine lists, in the order Scene::list returns them; empty when nothing
// is stored.
QStringList createSceneStoredNames()
{
    QStringList names;
    for (const SceneItem &item : test::await(Scene::list()))
        names.append(item.name());
    return names;
}

// The create-scene dialog over an engine with the given library; every scene it hands over is
// recorded.
class CreateSceneDialogTest : public test::SceneEditorFixture
{
protected:
    CreateSceneDialog *open()
    {
        // The callback records each scene the dialog hands over, so `created` stays empty when
        // creation fails or the dialog is cancelled.
        showCreateSceneDialog(page(), [this](const Scene &scene) { created.append(scene); });
        // The CreateSceneDialog is looked up among the children of the opened dialog; a miss is
        // only reported, so the caller then gets nullptr.
        auto *dialog = m_window->waitForDialog()->findChild<CreateSceneDialog *>();
        EXPECT_NE(dialog, nullptr);
        // The dialog's reads of schemes and fixtures answer through posted replies; awaiting them
        // and then delivering posted events lets the lists fill before tiles are counted.
        test::awaitPostedReplies();
        test::deliverPostedEvents();
        return dialog;
    }

    void typeName(CreateSceneDialog *dialog, const QString &name) const
    {
        // Types into the name box's editor widget, the one the dialog watches for input.
        QTest::keyClicks(dialog->nameBox()->editor(), name);
    }

    static void pressEnter(CreateSceneDialog *dialog)
    {
        // Return in the name editor is the keyboard way forward; tests use it to check that a
        // stage does not advance while its Next button is disabled.
        QTest::keyClick(dialog->nameBox()->editor(), Qt::Key_Return);
    }

    // Every scene the dialog has handed to its callback, in order.
    QList<Scene> created;
};

// B is stored but left unticked, so only A and C, in their row order, end up in the scene.
TEST_F(CreateSceneDialogTest, ThreeStagesCreateTheSceneWithTheTickedFixturesInOrder)
{
    const Fixture a = test::storeFixture(QStringLiteral("A"));
    test::storeFixture(QStringLiteral("B"));
    const Fixture c = test::storeFixture(QStringLiteral("C"));
    // The two schemes differ in name and in roles, so equality checks show which one was chosen.
    const EffectColorScheme first = test::storeColorScheme(QStringLiteral("First"), {});
    const EffectColorScheme second = test::storeColorScheme(
        QStringLiteral("Second"), {{ColorRole::primary, RgbColor(1, 1, 1)}});
    CreateSceneDialog *dialog = open();
    // The dialog opens on the name stage with the editor focused, so typing goes straight into the
    // name.
    EXPECT_EQ(dialog->stage(), CreateSceneStage::name);
    EXPECT_TRUE(dialog->nameBox()->editor()->hasFocus());
    typeName(dialog, QStringLiteral("Party"));
    pressEnter(dialog);
    EXPECT_EQ(dialog->stage(), CreateSceneStage::colorScheme);

    // The first scheme read is chosen without a tap.
    ASSERT_EQ(dialog->colorSchemeList()->tiles().size(), 2);
    EXPECT_EQ(dialog->selectedColorScheme(), first);
    EXPECT_TRUE(dialog->colorSchemeList()->tiles()[0]->isSelected());
    // The click is held back until the tile can take it.
    test::PageWindow::waitUntilClickable({dialog->colorSchemeList()->tiles()[1]});
    test::PageWindow::click(dialog->colorSchemeList()->tiles()[1]);
    EXPECT_EQ(dialog->selectedColorScheme(), second);
    test::PageWindow::click(dialog->colorSchemeNextButton());
    EXPECT_EQ(dialog->stage(), CreateSceneStage::fixtures);

    // Every fixture starts ticked.
    const QList<AppCheckbox *> rows = dialog->fixtureList()->checkboxes();
    ASSERT_EQ(rows.size(), 3);
    for (AppCheckbox *row : rows)
        EXPECT_TRUE(row->value());
    test::PageWindow::waitUntilClickable({rows[1]});
    // Rows come in stored order A, B, C, so this unticks B.
    test::PageWindow::click(rows[1]);

    // A failed addition stores nothing and keeps the dialog open; Create starts again.
    test::scriptReply("scene__scene_add_fixture", R"([1, "engine busy"])");
    m_window->clickDialogButton(QStringLiteral("Create"));
    // Creating takes several engine calls one after another; Create comes back when they end.
    test::waitUntil([&] { return dialog->createButton()->isEnabled(); });
    // No scene is listed and none reaches the callback, so a failure part-way through leaves no
    // scene behind.
    EXPECT_TRUE(createSceneStoredNames().isEmpty());
    EXPECT_TRUE(created.isEmpty());
    ASSERT_NE(m_window->openDialog(), nullptr);

    // The second attempt has no scripted failure and closes the dialog when it succeeds.
    m_window->clickDialogButton(QStringLiteral("Create"));
    m_window->waitForNoDialog();
    ASSERT_EQ(created.size(), 1);
    const Scene scene = created.first();
    EXPECT_EQ(scene.name(), QStringLiteral("Party"));
    EXPECT_EQ(scene.colorScheme(), second);
    // Only the ticked fixtures, A then C.
    EXPECT_EQ(test::sceneFixtureIds(scene), (QStringList{a.id(), c.id()}));
    // The handed-over scene equals what the engine reads back by its id, so it is the stored one.
    EXPECT_EQ(test::await(Scene::read(scene.id())), scene);
    EXPECT_EQ(createSceneStoredNames(), QStringList{"Party"});
}

// With a fixture but no stored scheme, the scheme stage has nothing to select: Next stays
// disabled, Return does not advance, and Cancel is the way out.
TEST_F(CreateSceneDialogTest, WithoutAColourSchemeOnlyCancelLeaves)
{
    test::storeFixture(QStringLiteral("A"));
    CreateSceneDialog *dialog = open();
    typeName(dialog, QStringLiteral("Party"));
    // Clicking Next leaves the name stage just as Return does.
    test::PageWindow::click(dialog->nameNextButton());
    EXPECT_EQ(dialog->stage(), CreateSceneStage::colorScheme);
    EXPECT_FALSE(dialog->colorSchemeNextButton()->isEnabled());
    pressEnter(dialog);
    EXPECT_EQ(dialog->stage(), CreateSceneStage::colorScheme);
    m_window->clickDialogButton(QStringLiteral("Cancel"));
    m_window->waitForNoDialog();
    EXPECT_TRUE(created.isEmpty());
    EXPECT_TRUE(createSceneStoredNames().isEmpty());
}

TEST_F(CreateSceneDialogTest, TheNameStageWaitsForANameAndUntickedFixturesStayOut)
{
    const EffectColorScheme first = test::storeColorScheme(QStringLiteral("First"), {});
    test::storeColorScheme(QStringLiteral("Second"), {});
    test::storeFixture(QStringLiteral("A"));
    CreateSceneDialog *dialog = open();
    // With an empty name, neither a click on the disabled Next nor Return leaves the name stage.
    EXPECT_FALSE(dialog->nameNextButton()->isEnabled());
    test::PageWindow::click(dialog->nameNextButton());
    pressEnter(dialog);
    EXPECT_EQ(dialog->stage(), CreateSceneStage::name);
    typeName(dialog, QStringLiteral("P"));
    EXPECT_TRUE(dialog->nameNextButton()->isEnabled());
    // Deleting the only character empties the name again and disables Next once more.
    QTest::keyClick(dialog->nameBox()->editor(), Qt::Key_Backspace);
    EXPECT_FALSE(dialog->nameNextButton()->isEnabled());
    pressEnter(dialog);
    EXPECT_EQ(dialog->stage(), CreateSceneStage::name);

    // Spaces are a name, kept as typed.
    typeName(dialog, QStringLiteral(" "));
    test::PageWindow::click(dialog->nameNextButton());
    ASSERT_EQ(dialog->stage(), CreateSceneStage::colorScheme);
    ASSERT_EQ(dialog->colorSchemeList()->tiles().size(), 2);
    EXPECT_EQ(dialog->selectedColorScheme(), first);
    test::PageWindow::click(dialog->colorSchemeNextButton());
    ASSERT_EQ(dialog->stage(), CreateSceneStage::fixtures);
    ASSERT_EQ(dialog->fixtureList()->checkboxes().size(), 1);
    test::PageWindow::waitUntilClickable({dialog->fixtureList()->checkboxes()[0]});
    // Unticking the only fixture still allows Create, and the scene is made with no fixtures.
    test::PageWindow::click(dialog->fixtureList()->checkboxes()[0]);
    m_window->clickDialogButton(QStringLiteral("Create"));
    m_window->waitForNoDialog();
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(created.first().name(), QStringLiteral(" "));
    EXPECT_EQ(created.first().colorScheme(), first);
    EXPECT_TRUE(created.first().fixtures().isEmpty());
}

} // namespace
