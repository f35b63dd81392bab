/*
 * Runs the shared library-list test suites on the effects page, through a kind struct like the one
 * for effect mixes. Its edit is text typed at the end of the effect's source code, and it reads an
 * editor back through the source editor's plain text. Two further tests cover the Update Embedded
 * action. In one, the engine operation fails, so the action ends and is logged with its alert left
 * open. In the other, the action's confirmation appears in French and cancelling it changes
 * nothing.
 */
#include "library_list_behaviour.h"
#include "pages/library/effect_editor.h"
#include "pages/library/effect_editor_tabs.h"
#include "pages/library/effects.h"
#include "widgets/code_editor/code_editor.h"
#include "widgets/code_editor/code_text_edit.h"

namespace {

// The effects list: an effect's edit is code typed at the end of its source.
struct EffectsKind
{
    using Page = Effects;
    using Item = Effect;
    static constexpr bool sortedByName = true;
    static constexpr const char *placeholder = "Select an effect to edit";
    // The French delete question has a non-breaking space before its question mark, as French
    // typography puts it.
    static constexpr test::LibraryListTexts texts[] = {
        {"en",
         "Effects",
         "Rename|Duplicate|Delete|Update Embedded|Export",
         {"Create Effect|Create|Enter a new effect name",
          "Rename|Rename|Enter a new effect name",
          "Save As|Save|Enter a new effect name"},
         "Delete|Are you sure you want to delete this effect?"},
        {"fr",
         "Effets",
         "Renommer|Dupliquer|Supprimer|Mettre à jour les effets intégrés|Exporter",
         {"Créer un effet|Créer|Entrez un nouveau nom d'effet",
          "Renommer|Renommer|Entrez un nouveau nom d'effet",
          "Enregistrer sous|Enregistrer|Entrez un nouveau nom d'effet"},
         "Supprimer|Êtes-vous sûr de vouloir supprimer cet effet\u00A0?"},
    };
    static constexpr const char *noun = "effect";
    static constexpr const char *listOperation = "effect__effect_list";
    static constexpr const char *writeOperation = "effect__effect_write";
    static constexpr const char *deleteOperation = "effect__effect_delete_by_id";
    static constexpr const char *exportOperation = "effect__effect_write_to_file";
    static constexpr const char *fileExtension = "kveffect";
    static constexpr const char *fileNoun = "an effect file";

    static void store(const QList<Effect> &effects) { test::storeExactly(effects); }
    static QList<Effect> stored() { return test::storedItems<Effect>(); }

    // Gives a source and one boolean parameter, so this item differs from a bare created effect.
    static Effect withContent(const QString &id, const QString &name)
    {
        return Effect::create().copyWith(
            {.id = id,
             .name = name,
             .source = QStringLiteral("// glow"),
             .parameters
             = QList<EffectParameter>{EffectParameter_Boolean(QStringLiteral("on"), true)}});
    }

    template<class Test>
    static void edit(Test &t)
    {
        auto *editor = qobject_cast<EffectEditor *>(t.page->editor());
        ASSERT_NE(editor, nullptr);
        CodeTextEdit *source = editor->tabs()->sourceEditor()->textEdit();
        source->setFocus();
        // Ctrl+End puts the cursor at the end of the whole text, so the typed code is appended to
        // the source.
        QTest::keyClick(source, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(source, QStringLiteral("// edited"));
        // Waits until the source editor has passed on its pending change, so the session's working
        // copy holds the edit before the comparison.
        test::waitUntil([&] { return !editor->tabs()->sourceEditor()->hasPendingChange(); });
        // The list takes the edited copy as its selection.
        EXPECT_EQ(t.list().selected(), t.session()->workingCopy());
    }

    // Matches only at the end of the source, where the edit typed its text.
    static bool hasTheEdit(const Effect &effect) { return effect.source().endsWith(u"// edited"); }

    static QString shown(const QWidget *editor)
    {
        return qobject_cast<const EffectEditor *>(editor)
            ->tabs()
            ->sourceEditor()
            ->textEdit()
            ->toPlainText();
    }
};

} // namespace

namespace test {
INSTANTIATE_TYPED_TEST_SUITE_P(Effects, LibraryListBehaviour, EffectsKind);
INSTANTIATE_TYPED_TEST_SUITE_P(Effects, LibraryFileListBehaviour, EffectsKind);
} // namespace test

namespace {

using EffectsTest = test::LibraryListBehaviour<EffectsKind>;

// A failing update ends its action, says so in the page's log and leaves its alert open.
TEST_F(EffectsTest, AFailingUpdateEmbeddedIsLoggedAndKeepsTheAlertOpen)
{
    show({item(QStringLiteral("a"), QStringLiteral("A"))});
    // Passes the operation to fail, the alert's confirming button and the message expected in the
    // log.
    expectAFailingAlertAction(QStringLiteral("Update Embedded"),
                              "effect__effect_update_embedded_instances",
                              QStringLiteral("Update"),
                              QStringLiteral("Could not update the embedded copies of the effect"));
    // The failed update leaves the list as it was.
    EXPECT_EQ(rowIds(), QStringList{"a"});
}

TEST_F(EffectsTest, UpdateEmbeddedAsksInFrench)
{
    // The locale is set before the page is shown, so its texts are built in French.
    AppLocalizations::setCurrent(QLocale(QStringLiteral("fr")));
    show({item(QStringLiteral("a"), QStringLiteral("A"))});
    chooseAction(QStringLiteral("a"), QStringLiteral("Mettre à jour les effets intégrés"));
    EXPECT_TRUE(visibleDialogText().startsWith(
        u"Mettre à jour les effets intégrés|Cela mettra à jour tous les effets intégrés"));
    window->clickDialogButton(QStringLiteral("Annuler"));
    window->waitForNoDialog();
    // Cancelling leaves the single stored effect in place.
    EXPECT_EQ(test::await(Effect::list()).size(), 1);
}

} // namespace
