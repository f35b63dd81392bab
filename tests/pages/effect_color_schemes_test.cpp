#include "l10n/app_localizations.h"
#include "library_list_fixture.h"
#include "pages/library/color_scheme_editor.h"
#include "pages/library/effect_color_schemes.h"
#include "widgets/color_box.h"
#include "widgets/color_scheme_preview.h"

#include <QLabel>

namespace {

EffectColorScheme colorSchemesTestScheme(const QString &id, const QString &name)
{
    return EffectColorScheme::create().copyWith({.id = id, .name = name});
}

// The library holds exactly these schemes, in this order.
void colorSchemesTestStore(const QList<EffectColorScheme> &schemes)
{
    for (const EffectColorScheme &scheme : test::await(EffectColorScheme::readAll()))
        test::await(scheme.delete_());
    for (const EffectColorScheme &scheme : schemes)
        test::await(scheme.write());
}

class EffectColorSchemesTest : public test::LibraryListTest
{
protected:
    void SetUp() override
    {
        test::LibraryListTest::SetUp();
        AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
    }

    void show(const QList<EffectColorScheme> &stored)
    {
        colorSchemesTestStore(stored);
        schemes = new EffectColorSchemes;
        showPage(schemes, schemes->page(), stored.size());
    }

    void select(const QString &id)
    {
        clickRow(id);
        test::waitUntil(
            [&] { return schemes->list().selected() && schemes->list().selected()->id() == id; });
    }

    EffectColorSchemes *schemes = nullptr;
};

TEST_F(EffectColorSchemesTest, ListedInTheEnginesOrderWithTheirColours)
{
    show({});
    EXPECT_EQ(page->placeholder()->text(), QStringLiteral("Select a color scheme to edit"));
    EXPECT_EQ(page->importButton(), nullptr);
    window.reset();

    const EffectColorScheme red
        = colorSchemesTestScheme(QStringLiteral("z"), QStringLiteral("b"))
              .copyWith({.roles = quor::OrderedMap<ColorRole, RgbColor>::fromEntries(
                             {{ColorRole::primary, RgbColor(255, 0, 0)}})});
    show({red, colorSchemesTestScheme(QStringLiteral("a"), QStringLiteral("a"))});
    EXPECT_EQ(rowNames(), (QStringList{"b", "a"}));
    EXPECT_EQ(actionLabels(QStringLiteral("z")), (QStringList{"Rename", "Duplicate", "Delete"}));
    auto *preview = page->row(QStringLiteral("z"))->findChild<ColorSchemePreview *>();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->swatches().size(), 6);
}

TEST_F(EffectColorSchemesTest, CreatingAsksTheGuardBeforeSelectingTheNewScheme)
{
    show({colorSchemesTestScheme(QStringLiteral("old"), QStringLiteral("old"))});
    select(QStringLiteral("old"));
    installGuard();
    guardAnswer = false;
    test::PageWindow::click(page->createButton());
    enterName(QStringLiteral("new"), QStringLiteral("Save"));
    waitForRows(2);
    test::waitUntil([&] { return guardQuestions == 1; });
    test::deliverPostedEvents();
    EXPECT_EQ(rowNames(), (QStringList{"old", "new"}));
    EXPECT_EQ(highlightedId(), QStringLiteral("old"));
    EXPECT_EQ(schemes->list().selected()->id(), QStringLiteral("old"));

    guardAnswer = true;
    test::PageWindow::click(page->createButton());
    enterName(QStringLiteral("newer"), QStringLiteral("Save"));
    test::waitUntil([&] { return schemes->list().selected()->name() == u"newer"; });
    EXPECT_EQ(guardQuestions, 2);
}

TEST_F(EffectColorSchemesTest, DeletingAnotherSchemeKeepsTheSelection)
{
    show({colorSchemesTestScheme(QStringLiteral("a"), QStringLiteral("A")),
          colorSchemesTestScheme(QStringLiteral("b"), QStringLiteral("B"))});
    select(QStringLiteral("a"));
    QWidget *editor = page->editor();
    chooseAction(QStringLiteral("b"), QStringLiteral("Delete"));
    window->clickDialogButton(QStringLiteral("Delete"));
    window->waitForNoDialog();
    waitForRows(1);
    EXPECT_EQ(highlightedId(), QStringLiteral("a"));
    EXPECT_EQ(page->editor(), editor);

    chooseAction(QStringLiteral("a"), QStringLiteral("Delete"));
    window->clickDialogButton(QStringLiteral("Delete"));
    window->waitForNoDialog();
    waitForRows(0);
    EXPECT_FALSE(schemes->list().selected());
    EXPECT_TRUE(page->placeholder()->isVisible());
}

TEST_F(EffectColorSchemesTest, RenamingAndDuplicatingUseTheListedScheme)
{
    const EffectColorScheme listed
        = colorSchemesTestScheme(QStringLiteral("a"), QStringLiteral("A"))
              .copyWith({.roles = quor::OrderedMap<ColorRole, RgbColor>::fromEntries(
                             {{ColorRole::custom, RgbColor(1, 2, 3)},
                              {ColorRole::wash, RgbColor(4, 5, 6)}})});
    show({listed});
    select(QStringLiteral("a"));
    chooseAction(QStringLiteral("a"), QStringLiteral("Rename"));
    enterName(QStringLiteral("Renamed"), QStringLiteral("Rename"));
    test::waitUntil([&] { return schemes->list().selected()->name() == u"Renamed"; });
    EXPECT_EQ(*schemes->list().selected(), listed.copyWith({.name = QStringLiteral("Renamed")}));

    chooseAction(QStringLiteral("a"), QStringLiteral("Duplicate"));
    enterName(QStringLiteral("Copy"), QStringLiteral("Save"));
    waitForRows(2);
    const EffectColorScheme copy = schemes->list().items().at(rowNames().indexOf(u"Copy"));
    EXPECT_NE(copy.id(), listed.id());
    EXPECT_EQ(copy.roles().entries(), listed.roles().entries());
    EXPECT_EQ(highlightedId(), QStringLiteral("a"));
}

TEST_F(EffectColorSchemesTest, UnsavedEditsSurviveARenameAndAnotherDeletionAndASaveShowsInTheRow)
{
    show({colorSchemesTestScheme(QStringLiteral("a"), QStringLiteral("A")),
          colorSchemesTestScheme(QStringLiteral("b"), QStringLiteral("B"))});
    select(QStringLiteral("a"));
    auto *editor = qobject_cast<ColorSchemeEditor *>(page->editor());
    ASSERT_NE(editor, nullptr);
    const auto red = quor::OrderedMap<ColorRole, RgbColor>::fromEntries(
        {{ColorRole::primary, RgbColor(255, 0, 0)}});
    editor->session()->edit(editor->session()->workingCopy().copyWith({.roles = red}));

    chooseAction(QStringLiteral("a"), QStringLiteral("Rename"));
    enterName(QStringLiteral("Renamed"), QStringLiteral("Rename"));
    test::waitUntil([&] { return editor->session()->workingCopy().name() == u"Renamed"; });
    chooseAction(QStringLiteral("b"), QStringLiteral("Delete"));
    window->clickDialogButton(QStringLiteral("Delete"));
    window->waitForNoDialog();
    waitForRows(1);
    ASSERT_EQ(page->editor(), editor);
    EXPECT_TRUE(editor->session()->isDirty());
    EXPECT_EQ(editor->session()->workingCopy().roles().entries(), red.entries());

    editor->session()->save();
    auto *preview = page->row(QStringLiteral("a"))->findChild<ColorSchemePreview *>();
    test::waitUntil([&] {
        preview = page->row(QStringLiteral("a"))->findChild<ColorSchemePreview *>();
        return preview && preview->swatches().first()->color() == QColor(255, 0, 0);
    });
    EXPECT_EQ(rowNames(), QStringList{"Renamed"});
}

} // namespace
