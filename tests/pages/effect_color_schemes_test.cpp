#include "color_scheme_editor_rows.h"
#include "data/effect_color_extensions.h"
#include "l10n/app_localizations.h"
#include "library_list_fixture.h"
#include "pages/editing/editor_title_pane.h"
#include "pages/library/color_scheme_editor.h"
#include "pages/library/effect_color_schemes.h"
#include "widgets/app_button.h"
#include "widgets/color_box.h"
#include "widgets/color_scheme_preview.h"
#include "widgets/hex_color_field.h"
#include "widgets/rgb_color_editor.h"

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

    ColorSchemeEditor *editor() const { return qobject_cast<ColorSchemeEditor *>(page->editor()); }

    RgbColorEditor *roleEditor(ColorRole role) const
    {
        RgbColorEditor *row = test::colorSchemeRoleEditor(editor(), role);
        if (!row)
            ADD_FAILURE() << "no row for the role";
        return row;
    }

    void typeColor(ColorRole role, const QString &hex) const
    {
        test::typeColorSchemeColor(editor(), role, hex);
    }

    QColor shownColor(ColorRole role) const { return roleEditor(role)->hexField()->color(); }

    // The colour of the role's swatch in the row's preview.
    QColor rowColor(const QString &id, ColorRole role) const
    {
        const auto *preview = page->row(id)->findChild<ColorSchemePreview *>();
        qsizetype index = 0;
        for (const auto &entry : EffectColorSchemeHelper::colors(schemes->list().items().first())) {
            if (entry.first == role)
                return preview->swatches().at(index)->color();
            if (entry.first != ColorRole::custom)
                ++index;
        }
        return QColor();
    }

    static RgbColor storedColor(const QString &id, ColorRole role)
    {
        for (const EffectColorScheme &scheme : test::await(EffectColorScheme::readAll())) {
            if (scheme.id() == id)
                return scheme.roles().value(role, RgbColor(0, 0, 0));
        }
        ADD_FAILURE() << "no stored scheme " << id.toStdString();
        return RgbColor(0, 0, 0);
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

// S2's new primary is stored from the unsaved-changes question, asked before the new scheme or
// before S1 is selected: S2 selected again shows it, and a later save keeps it.
TEST_F(EffectColorSchemesTest, ASchemeSavedFromTheUnsavedChangesQuestionIsShownAndKeptAsStored)
{
    for (const bool byCreating : {true, false}) {
        SCOPED_TRACE(byCreating ? "create" : "another row");
        window.reset();
        show({colorSchemesTestScheme(QStringLiteral("s1"), QStringLiteral("S1")),
              colorSchemesTestScheme(QStringLiteral("s2"), QStringLiteral("S2"))});
        select(QStringLiteral("s2"));
        typeColor(ColorRole::primary, QStringLiteral("00FF00"));
        if (byCreating) {
            test::PageWindow::click(page->createButton());
            enterName(QStringLiteral("S3"), QStringLiteral("Save"));
        } else {
            clickRow(QStringLiteral("s1"));
        }
        window->clickDialogButton(QStringLiteral("Save"));
        window->waitForNoDialog();
        test::waitUntil([&] { return schemes->list().selected()->id() != u"s2"; });
        EXPECT_EQ(storedColor(QStringLiteral("s2"), ColorRole::primary), RgbColor(0, 255, 0));

        select(QStringLiteral("s2"));
        EXPECT_EQ(shownColor(ColorRole::primary), QColor(0, 255, 0));
        EXPECT_EQ(rowColor(QStringLiteral("s2"), ColorRole::primary), QColor(0, 255, 0));
        EXPECT_FALSE(editor()->session()->isDirty());

        typeColor(ColorRole::wash, QStringLiteral("0000FF"));
        test::PageWindow::click(editor()->titlePane()->saveButton());
        test::waitUntil([&] { return !editor()->session()->isDirty(); });
        EXPECT_EQ(storedColor(QStringLiteral("s2"), ColorRole::primary), RgbColor(0, 255, 0));
        EXPECT_EQ(storedColor(QStringLiteral("s2"), ColorRole::wash), RgbColor(0, 0, 255));
    }
}

TEST_F(EffectColorSchemesTest, DontSaveOnTheSelectedRowShowsTheStoredScheme)
{
    show({colorSchemesTestScheme(QStringLiteral("a"), QStringLiteral("A"))});
    select(QStringLiteral("a"));
    const QColor stored = shownColor(ColorRole::primary);
    typeColor(ColorRole::primary, QStringLiteral("00FF00"));
    ASSERT_TRUE(editor()->session()->isDirty());

    clickRow(QStringLiteral("a"));
    window->clickDialogButton(QStringLiteral("Don't Save"));
    window->waitForNoDialog();
    test::waitUntil([&] { return !editor()->session()->isDirty(); });
    EXPECT_EQ(shownColor(ColorRole::primary), stored);
    EXPECT_FALSE(editor()->titlePane()->undoButton()->isEnabled());
    EXPECT_FALSE(editor()->titlePane()->saveButton()->isEnabled());
}

} // namespace
