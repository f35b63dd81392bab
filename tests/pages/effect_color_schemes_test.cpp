/*
 * Runs the shared library-list test suite on the colour schemes page and adds tests of its own.
 * ColorSchemesKind describes the page to the suite: its texts in two languages, the engine
 * operation names for scripted replies, how to fill the store, and that an edit is a green primary
 * typed into the editor. EffectColorSchemesTest extends the suite's fixture to check each row's
 * preview swatches. It also checks that saves made after a rename, or from the unsaved-changes
 * question, show up in the rows, the editor and the store.
 */
#include "color_scheme_editor_rows.h"
#include "data/effect_color_extensions.h"
#include "library_list_behaviour.h"
#include "pages/library/color_scheme_editor.h"
#include "pages/library/effect_color_schemes.h"
#include "widgets/color_box.h"
#include "widgets/color_scheme_preview.h"
#include "widgets/hex_color_field.h"
#include "widgets/rgb_color_editor.h"

namespace {

const RgbColor colorSchemesTestGreen(0, 255, 0);

// The colour schemes list: a scheme's edit is a green primary typed into its editor.
struct ColorSchemesKind
{
    using Page = EffectColorSchemes;
    using Item = EffectColorScheme;
    // Tells the suite that rows follow the store's order rather than being sorted by name.
    static constexpr bool sortedByName = false;
    static constexpr const char *placeholder = "Select a color scheme to edit";
    // Each entry holds, in order: the language, the page title, and the row actions joined by "|".
    // Next come the create, rename and save-as name dialogs, each as title|button|prompt, and last
    // the delete question as title|prompt.
    static constexpr test::LibraryListTexts texts[] = {
        {"en",
         "Color Schemes",
         "Rename|Duplicate|Delete",
         {"Create Color Scheme|Save|Enter a new color scheme name",
          "Rename|Rename|Enter a new color scheme name",
          "Save As|Save|Enter a new color scheme name"},
         "Delete|Are you sure you want to delete this color scheme?"},
        {"fr",
         "Schémas de couleurs",
         "Renommer|Dupliquer|Supprimer",
         {"Créer un schéma de couleurs|Enregistrer|Entrez un nouveau nom de schéma de couleurs",
          "Renommer|Renommer|Entrez un nouveau nom de schéma de couleurs",
          "Enregistrer sous|Enregistrer|Entrez un nouveau nom de schéma de couleurs"},
         "Supprimer|Êtes-vous sûr de vouloir supprimer ce schéma de couleurs\u00A0?"},
    };
    static constexpr const char *noun = "color scheme";
    // Engine operation names the suite uses to script or hold replies.
    static constexpr const char *listOperation = "effect_color__effect_color_scheme_read_all";
    static constexpr const char *writeOperation = "effect_color__effect_color_scheme_write";
    static constexpr const char *deleteOperation = "effect_color__effect_color_scheme_delete";

    // The library holds exactly these schemes, in this order.
    static void store(const QList<EffectColorScheme> &schemes)
    {
        // Deletes every stored scheme first and then writes the given ones in list order, so the
        // library holds exactly these.
        for (const EffectColorScheme &scheme : stored())
            test::await(scheme.delete_());
        for (const EffectColorScheme &scheme : schemes)
            test::await(scheme.write());
    }

    static QList<EffectColorScheme> stored() { return test::await(EffectColorScheme::readAll()); }

    // Gives the scheme a custom and a wash colour but no primary, so hasTheEdit stays false until
    // the edit is made.
    static EffectColorScheme withContent(const QString &id, const QString &name)
    {
        return EffectColorScheme::create().copyWith(
            {.id = id,
             .name = name,
             .roles = quor::OrderedMap<ColorRole, RgbColor>::fromEntries(
                 {{ColorRole::custom, RgbColor(1, 2, 3)}, {ColorRole::wash, RgbColor(4, 5, 6)}})});
    }

    template<class Test>
    static void edit(Test &t)
    {
        auto *editor = qobject_cast<ColorSchemeEditor *>(t.page->editor());
        ASSERT_NE(editor, nullptr);
        test::typeColorSchemeColor(editor, ColorRole::primary, QStringLiteral("00FF00"));
    }

    // A missing primary reads as black, which never equals the green edit.
    static bool hasTheEdit(const EffectColorScheme &scheme)
    {
        return scheme.roles().value(ColorRole::primary, RgbColor(0, 0, 0)) == colorSchemesTestGreen;
    }

    // The primary field's colour as a #rrggbb name, for example #00ff00 after the edit.
    static QString shown(const QWidget *editor)
    {
        return test::colorSchemeRoleEditor(qobject_cast<const ColorSchemeEditor *>(editor),
                                           ColorRole::primary)
            ->hexField()
            ->color()
            .name();
    }
};

} // namespace

namespace test {
// Registers the whole typed suite for this kind under the ColorSchemes prefix.
INSTANTIATE_TYPED_TEST_SUITE_P(ColorSchemes, LibraryListBehaviour, ColorSchemesKind);
} // namespace test

namespace {

class EffectColorSchemesTest : public test::LibraryListBehaviour<ColorSchemesKind>
{
protected:
    ColorSchemeEditor *editor() const { return qobject_cast<ColorSchemeEditor *>(page->editor()); }

    void typeColor(ColorRole role, const QString &hex) const
    {
        test::typeColorSchemeColor(editor(), role, hex);
    }

    QColor shownColor(ColorRole role) const
    {
        return test::colorSchemeRoleEditor(editor(), role)->hexField()->color();
    }

    // The colour of the role's swatch in the row's preview.
    QColor rowColor(const QString &id, ColorRole role) const
    {
        // The swatch index counts only non-custom entries because the preview has no swatch for
        // custom; for example, custom followed by primary gives primary index 0.
        const auto *preview = page->row(id)->findChild<ColorSchemePreview *>();
        qsizetype index = 0;
        for (const auto &entry : EffectColorSchemeHelper::colors(list().items().first())) {
            if (entry.first == role)
                return preview->swatches().at(index)->color();
            if (entry.first != ColorRole::custom)
                ++index;
        }
        // Returns an invalid QColor when the role is not among the colours.
        return QColor();
    }

    static RgbColor storedColor(const QString &id, ColorRole role)
    {
        return stored(id).roles().value(role, RgbColor(0, 0, 0));
    }
};

// Six swatches, one per role and none for custom.
TEST_F(EffectColorSchemesTest, EachRowPreviewsTheSchemesColours)
{
    show({item(QStringLiteral("a"), QStringLiteral("a"))});
    auto *preview = page->row(QStringLiteral("a"))->findChild<ColorSchemePreview *>();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->swatches().size(), 6);
}

// A dirty red primary survives a rename, and the save after it reaches the row, which keeps its id
// while showing the new name.
TEST_F(EffectColorSchemesTest, ASaveAfterARenameShowsInTheRenamedRow)
{
    show({item(QStringLiteral("a"), QStringLiteral("A"))});
    select(QStringLiteral("a"));
    const auto red = quor::OrderedMap<ColorRole, RgbColor>::fromEntries(
        {{ColorRole::primary, RgbColor(255, 0, 0)}});
    editor()->session()->edit(editor()->session()->workingCopy().copyWith({.roles = red}));
    chooseAction(QStringLiteral("a"), QStringLiteral("Rename"));
    enterName(QStringLiteral("Renamed"), QStringLiteral("Rename"));
    // The rename reaches the editor through the host, so this waits for the working copy to take
    // the new name.
    test::waitUntil([&] { return editor()->session()->workingCopy().name() == u"Renamed"; });
    ASSERT_TRUE(editor()->session()->isDirty());

    editor()->session()->save();
    test::waitUntil([&] {
        const auto *preview = page->row(QStringLiteral("a"))->findChild<ColorSchemePreview *>();
        return preview && preview->swatches().first()->color() == QColor(255, 0, 0);
    });
    EXPECT_EQ(rowNames(), QStringList{"Renamed"});
}

// S2's new primary is stored from the unsaved-changes question, asked before the new scheme or
// before S1 is selected: S2 selected again shows it, and a later save keeps it.
TEST_F(EffectColorSchemesTest, ASchemeSavedFromTheUnsavedChangesQuestionIsShownAndKeptAsStored)
{
    // Both ways of leaving S2 ask the question, and window.reset() starts each round with a fresh
    // window.
    for (const bool byCreating : {true, false}) {
        SCOPED_TRACE(byCreating ? "create" : "another row");
        window.reset();
        show({item(QStringLiteral("s1"), QStringLiteral("S1")),
              item(QStringLiteral("s2"), QStringLiteral("S2"))});
        select(QStringLiteral("s2"));
        typeColor(ColorRole::primary, QStringLiteral("00FF00"));
        if (byCreating) {
            test::PageWindow::click(page->createButton());
            enterName(QStringLiteral("S3"), QStringLiteral("Save"));
        } else {
            clickRow(QStringLiteral("s1"));
        }
        // Choosing Save stores S2's green primary before the selection moves on.
        window->clickDialogButton(QStringLiteral("Save"));
        window->waitForNoDialog();
        test::waitUntil([&] { return list().selected()->id() != u"s2"; });
        EXPECT_EQ(storedColor(QStringLiteral("s2"), ColorRole::primary), colorSchemesTestGreen);

        // Selecting S2 again must show the stored green in both the editor and the row preview,
        // with a clean session.
        select(QStringLiteral("s2"));
        EXPECT_EQ(shownColor(ColorRole::primary), QColor(0, 255, 0));
        EXPECT_EQ(rowColor(QStringLiteral("s2"), ColorRole::primary), QColor(0, 255, 0));
        EXPECT_FALSE(editor()->session()->isDirty());

        // A later save of another role must keep the green primary, not the colour the editor
        // first loaded.
        typeColor(ColorRole::wash, QStringLiteral("0000FF"));
        test::PageWindow::click(editor()->titlePane()->saveButton());
        test::waitUntil([&] { return !editor()->session()->isDirty(); });
        EXPECT_EQ(storedColor(QStringLiteral("s2"), ColorRole::primary), colorSchemesTestGreen);
        EXPECT_EQ(storedColor(QStringLiteral("s2"), ColorRole::wash), RgbColor(0, 0, 255));
    }
}

} // namespace
