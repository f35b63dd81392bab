/*
 * Runs the shared library-list test suites on the effect mixes page, through a kind struct that
 * supplies everything the suites need. It gives the page and item types, the expected texts in
 * English and French, the names of the engine operations, the export file details, and how to
 * store items and build one with content. It also says how to make an edit in the editor and how
 * to read it back. One further test checks that duplicating a mix that belongs to a scene gives a
 * plain library mix with the same layers.
 */
#include "library_list_behaviour.h"
#include "pages/library/effect_mixes.h"
#include "pages/mixes/effect_mix_editor.h"
#include "pages/mixes/effect_mix_pane.h"
#include "pages/mixes/layer_tile.h"

namespace {

// The effect mixes list: a mix's edit is its first layer renamed "Floor".
struct EffectMixesKind
{
    using Page = EffectMixes;
    using Item = EffectMix;
    static constexpr bool sortedByName = true;
    static constexpr const char *placeholder = "Select an effect mix to edit";
    // Each group is for one locale; fields within a string are joined with '|'. Each prompt entry
    // gives a title, a confirming button and a placeholder, in that order.
    static constexpr test::LibraryListTexts texts[] = {
        {"en",
         "Effect Mixes",
         "Rename|Duplicate|Delete|Export",
         {"Create Effect Mix|Create|Enter a new effect mix name",
          "Rename|Rename|Enter a new effect mix name",
          "Save As|Save|Enter a new effect mix name"},
         "Delete|Are you sure you want to delete this effect mix?"},
        {"fr",
         "Mix d'effets",
         "Renommer|Dupliquer|Supprimer|Exporter",
         {"Créer un mix d'effets|Créer|Entrez un nom de mixage d'effets",
          "Renommer|Renommer|Entrez un nom de mixage d'effets",
          "Enregistrer sous|Enregistrer|Entrez un nom de mixage d'effets"},
         "Supprimer|Êtes-vous sûr de vouloir supprimer ce mixage d'effets?"},
    };
    static constexpr const char *noun = "effect mix";
    // The names of the engine operations the shared suites use for this item type.
    static constexpr const char *listOperation = "effect_mix__effect_mix_list";
    static constexpr const char *writeOperation = "effect_mix__effect_mix_write";
    static constexpr const char *deleteOperation = "effect_mix__effect_mix_delete_by_id";
    static constexpr const char *exportOperation = "effect_mix__effect_mix_write_to_file";
    static constexpr const char *fileExtension = "kvmix";
    static constexpr const char *fileNoun = "an effect mix file";

    static void store(const QList<EffectMix> &mixes) { test::storeExactly(mixes); }
    static QList<EffectMix> stored() { return test::storedItems<EffectMix>(); }

    // Two layers with different blends and no scene or fixture ids, so this mix differs in content
    // from a bare item.
    static EffectMix withContent(const QString &id, const QString &name)
    {
        return EffectMix(id,
                         name,
                         {Layer(QStringLiteral("Base"), std::nullopt, {}, Blend::normal),
                          Layer(QStringLiteral("Sparkle"), std::nullopt, {}, Blend::screen)},
                         std::nullopt,
                         std::nullopt);
    }

    template<class Test>
    static void edit(Test &t)
    {
        auto *editor = qobject_cast<EffectMixEditor *>(t.page->editor());
        ASSERT_NE(editor, nullptr);
        AppIconButton *rename = editor->effectMixPane()->layerTile(0)->renameButton();
        // The editor is built after the selection changes, so the test waits until the rename
        // button can be clicked.
        test::PageWindow::waitUntilClickable({rename});
        test::PageWindow::click(rename);
        t.enterName(QStringLiteral("Floor"), QStringLiteral("Rename"));
        // The list takes the edited copy as its selection.
        EXPECT_EQ(t.list().selected(), t.session()->workingCopy());
    }

    static bool hasTheEdit(const EffectMix &mix)
    {
        // Checks that the list is not empty before at(0), so a mix without layers simply lacks the
        // edit.
        return !mix.layers().isEmpty() && mix.layers().at(0).name() == u"Floor";
    }

    static QString shown(const QWidget *editor)
    {
        // Reads the first tile's name, which is where the edit shows.
        return qobject_cast<const EffectMixEditor *>(editor)->effectMixPane()->layerTile(0)->name();
    }
};

} // namespace

namespace test {
// Both shared suites run on this kind, the plain list behaviour and the file import and export
// behaviour.
INSTANTIATE_TYPED_TEST_SUITE_P(EffectMixes, LibraryListBehaviour, EffectMixesKind);
INSTANTIATE_TYPED_TEST_SUITE_P(EffectMixes, LibraryFileListBehaviour, EffectMixesKind);
} // namespace test

namespace {

using EffectMixesTest = test::LibraryListBehaviour<EffectMixesKind>;

// A copy belongs to the library, whichever scene or fixture the original served.
TEST_F(EffectMixesTest, DuplicatingASceneCopyGivesALibraryMixWithTheSameLayers)
{
    const Effect effect = Effect::create().copyWith({.name = QStringLiteral("Glow")});
    // A mix tied to a scene and a fixture, so the test can check that the duplicate drops both
    // ties.
    const EffectMix sceneCopy
        = EffectMix(QStringLiteral("a"),
                    QStringLiteral("A"),
                    {Layer(QStringLiteral("Glow"), effect, {}, Blend::screen),
                     Layer(QStringLiteral("Empty"), std::nullopt, {}, Blend::darken)},
                    7,
                    QStringLiteral("strip-1"));
    // "b" is selected while "a" is duplicated from its own row, so the final check shows that the
    // selection stays on "b".
    show({sceneCopy, item(QStringLiteral("b"), QStringLiteral("B"))});
    select(QStringLiteral("b"));
    chooseAction(QStringLiteral("a"), QStringLiteral("Duplicate"));
    enterName(QStringLiteral("Copy"), QStringLiteral("Save"));
    waitForRows(3);
    // The list is sorted by name, so the new row's id is found through its name.
    const QString copyId = rowIds().at(rowNames().indexOf(u"Copy"));
    EXPECT_NE(copyId, sceneCopy.id());
    EXPECT_EQ(
        test::await(EffectMix::read(copyId)),
        EffectMix(copyId, QStringLiteral("Copy"), sceneCopy.layers(), std::nullopt, std::nullopt));
    // The original is left unchanged, ties included.
    EXPECT_EQ(test::await(EffectMix::read(QStringLiteral("a"))), sceneCopy);
    EXPECT_EQ(highlightedId(), QStringLiteral("b"));
}

} // namespace
