#include "l10n/app_localizations.h"
#include "library_list_fixture.h"
#include "pages/editing/editor_title_pane.h"
#include "pages/library/effect_mixes.h"
#include "pages/mixes/effect_mix_editor.h"
#include "pages/mixes/effect_mix_pane.h"
#include "pages/mixes/layer_tile.h"
#include "support/file_folder.h"
#include "support/log_capture.h"
#include "widgets/elided_label.h"

#include <QFileInfo>
#include <QLabel>

namespace {

EffectMix
effectMixesTestMix(const QString &id, const QString &name, const QStringList &layerNames = {})
{
    QList<Layer> layers;
    for (const QString &layerName : layerNames)
        layers.append(Layer(layerName, std::nullopt, {}, Blend::normal));
    return EffectMix(id, name, layers, std::nullopt, std::nullopt);
}

class EffectMixesTest : public test::LibraryListTest, public test::FileFolder
{
protected:
    void SetUp() override
    {
        test::LibraryListTest::SetUp();
        AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
    }

    void show(const QList<EffectMix> &stored)
    {
        test::storeExactly<EffectMix>(stored);
        mixes = new EffectMixes;
        showPage(mixes, mixes->page(), stored.size());
    }

    void select(const QString &id)
    {
        clickRow(id);
        test::waitUntil(
            [&] { return mixes->list().selected() && mixes->list().selected()->id() == id; });
    }

    EffectMixEditor *editor() const { return qobject_cast<EffectMixEditor *>(page->editor()); }

    // The selected mix's editor after its first layer was renamed "Floor": an unsaved edit,
    // which it has reported.
    EffectMixEditor *editedEditor() const
    {
        EffectMixEditor *mixEditor = editor();
        EXPECT_NE(mixEditor, nullptr);
        AppIconButton *rename = mixEditor->effectMixPane()->layerTile(0)->renameButton();
        test::PageWindow::waitUntilClickable({rename});
        test::PageWindow::click(rename);
        enterName(QStringLiteral("Floor"), QStringLiteral("Rename"));
        EXPECT_TRUE(mixEditor->session()->isDirty());
        EXPECT_EQ(mixes->list().selected(), mixEditor->session()->workingCopy());
        return mixEditor;
    }

    static bool keepsTheEdit(const EffectMixEditor *mixEditor)
    {
        return mixEditor->session()->workingCopy().layers().at(0).name() == u"Floor";
    }

    EffectMixes *mixes = nullptr;
};

TEST_F(EffectMixesTest, AnEmptyLibraryShowsTheHint)
{
    show({});
    EXPECT_TRUE(page->rows().isEmpty());
    EXPECT_TRUE(page->placeholder()->isVisible());
    EXPECT_EQ(page->placeholder()->text(), QStringLiteral("Select an effect mix to edit"));
    EXPECT_EQ(page->editor(), nullptr);
    EXPECT_NE(page->importButton(), nullptr);
}

TEST_F(EffectMixesTest, SortedByNameInCodeUnitOrderWithTiesById)
{
    show({effectMixesTestMix(QStringLiteral("id-2"), QStringLiteral("same")),
          effectMixesTestMix(QStringLiteral("id-9"), QStringLiteral("apple")),
          effectMixesTestMix(QStringLiteral("id-1"), QStringLiteral("same")),
          effectMixesTestMix(QStringLiteral("id-5"), QStringLiteral("Zebra")),
          effectMixesTestMix(QStringLiteral("id-4"), QStringLiteral("Émile")),
          effectMixesTestMix(QStringLiteral("id-3"), QStringLiteral("Apple"))});
    EXPECT_EQ(rowNames(),
              (QStringList{"Apple", "Zebra", "apple", "same", "same", QStringLiteral("Émile")}));
    EXPECT_EQ(rowIds().mid(3, 2), (QStringList{"id-1", "id-2"}));
}

TEST_F(EffectMixesTest, TitleMenuAndDialogsInBothLanguages)
{
    const struct
    {
        const char *language;
        const char *title;
        const char *actions;
        const char *prompts[3];
        const char *deleteAlert;
        const char *cancel;
    } languages[] = {
        {"en",
         "Effect Mixes",
         "Rename|Duplicate|Delete|Export",
         {"Create Effect Mix|Create|Enter a new effect mix name",
          "Rename|Rename|Enter a new effect mix name",
          "Save As|Save|Enter a new effect mix name"},
         "Delete|Are you sure you want to delete this effect mix?",
         "Cancel"},
        {"fr",
         "Mix d'effets",
         "Renommer|Dupliquer|Supprimer|Exporter",
         {"Créer un mix d'effets|Créer|Entrez un nom de mixage d'effets",
          "Renommer|Renommer|Entrez un nom de mixage d'effets",
          "Enregistrer sous|Enregistrer|Entrez un nom de mixage d'effets"},
         "Supprimer|Êtes-vous sûr de vouloir supprimer ce mixage d'effets?",
         "Annuler"},
    };
    for (const auto &language : languages) {
        SCOPED_TRACE(language.language);
        AppLocalizations::setCurrent(QLocale(QString::fromLatin1(language.language)));
        show({effectMixesTestMix(QStringLiteral("a"), QStringLiteral("A"))});
        QStringList titles;
        for (const ElidedLabel *label : page->findChildren<ElidedLabel *>())
            titles.append(label->text());
        EXPECT_TRUE(titles.contains(QString::fromUtf8(language.title)));
        const QStringList actions = QString::fromUtf8(language.actions).split(u'|');
        EXPECT_EQ(actionLabels(QStringLiteral("a")), actions);

        // Create from the header's plus button, then rename and duplicate from the row's menu.
        for (int i = 0; i < 3; ++i) {
            if (i == 0) {
                test::PageWindow::waitUntilClickable({page->createButton()});
                test::PageWindow::click(page->createButton());
            } else {
                chooseAction(QStringLiteral("a"), actions.at(i - 1));
            }
            auto *dialog = window->waitForDialog()->findChild<TextInputDialog *>();
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->findChild<QLabel *>()->text() + u'|' + dialog->submitButton()->text()
                          + u'|' + dialog->textBox()->placeholder(),
                      QString::fromUtf8(language.prompts[i]));
            window->clickDialogButton(QString::fromLatin1(language.cancel));
            window->waitForNoDialog();
        }
        chooseAction(QStringLiteral("a"), actions.at(2));
        EXPECT_EQ(visibleDialogText(), QString::fromUtf8(language.deleteAlert));
        window->clickDialogButton(QString::fromLatin1(language.cancel));
        window->waitForNoDialog();
        EXPECT_EQ(test::await(EffectMix::list()).size(), 1);
        window.reset();
    }
}

TEST_F(EffectMixesTest, CreatingWithUnsavedEditsStoresAndListsThenAsksTheEditorBeforeSelecting)
{
    show({effectMixesTestMix(QStringLiteral("old"), QStringLiteral("old"), {"Base"})});
    select(QStringLiteral("old"));
    EffectMixEditor *mixEditor = editedEditor();

    test::PageWindow::click(page->createButton());
    enterName(QStringLiteral("new"), QStringLiteral("Create"));
    EXPECT_TRUE(visibleDialogText().contains(u"Unsaved Changes"));
    window->clickDialogButton(QStringLiteral("Cancel"));
    window->waitForNoDialog();
    EXPECT_EQ(rowNames(), (QStringList{"new", "old"}));
    EXPECT_EQ(highlightedId(), QStringLiteral("old"));
    EXPECT_EQ(editor(), mixEditor);
    EXPECT_TRUE(keepsTheEdit(mixEditor));

    test::PageWindow::click(page->createButton());
    enterName(QStringLiteral("newer"), QStringLiteral("Create"));
    window->clickDialogButton(QStringLiteral("Don't Save"));
    test::waitUntil(
        [&] { return mixes->list().selected() && mixes->list().selected()->name() == u"newer"; });
    EXPECT_EQ(highlightedId(), mixes->list().selected()->id());
    EXPECT_EQ(mixEditor->session()->workingCopy(), *mixes->list().selected());
    EXPECT_TRUE(mixEditor->session()->workingCopy().layers().isEmpty());
    EXPECT_FALSE(mixEditor->session()->isDirty());
    // Not saved: the stored mix keeps its layer's name.
    EXPECT_EQ(test::await(EffectMix::read(QStringLiteral("old"))).layers().at(0).name(),
              QStringLiteral("Base"));
}

TEST_F(EffectMixesTest, RenamingTheSelectedMixKeepsTheEditorsUnsavedLayerEdits)
{
    show({effectMixesTestMix(QStringLiteral("a"), QStringLiteral("A"), {"Base", "Sparkle"}),
          effectMixesTestMix(QStringLiteral("b"), QStringLiteral("B"))});
    select(QStringLiteral("a"));
    EffectMixEditor *mixEditor = editedEditor();
    chooseAction(QStringLiteral("a"), QStringLiteral("Rename"));
    enterName(QStringLiteral("Renamed"), QStringLiteral("Rename"));
    test::waitUntil([&] { return mixEditor->session()->workingCopy().name() == u"Renamed"; });
    EXPECT_TRUE(keepsTheEdit(mixEditor));
    EXPECT_TRUE(mixEditor->session()->isDirty());
    EXPECT_EQ(mixEditor->titlePane()->nameLabel()->text(), QStringLiteral("Renamed"));
    EXPECT_EQ(mixEditor->effectMixPane()->layerTile(0)->name(), QStringLiteral("Floor"));
    EXPECT_EQ(rowNames(), (QStringList{"B", "Renamed"}));
    // The stored mix took only the name.
    EXPECT_EQ(
        test::await(EffectMix::read(QStringLiteral("a"))),
        effectMixesTestMix(QStringLiteral("a"), QStringLiteral("Renamed"), {"Base", "Sparkle"}));
}

TEST_F(EffectMixesTest, DontSaveOnTheSelectedRowShowsTheStoredMix)
{
    const EffectMix stored = effectMixesTestMix(QStringLiteral("a"), QStringLiteral("A"), {"Base"});
    show({stored});
    select(QStringLiteral("a"));
    EffectMixEditor *mixEditor = editedEditor();

    clickRow(QStringLiteral("a"));
    window->clickDialogButton(QStringLiteral("Don't Save"));
    window->waitForNoDialog();
    test::waitUntil([&] { return !mixEditor->session()->isDirty(); });
    ASSERT_EQ(editor(), mixEditor);
    EXPECT_EQ(mixEditor->session()->workingCopy(), stored);
    EXPECT_EQ(mixEditor->effectMixPane()->layerTile(0)->name(), QStringLiteral("Base"));
    EXPECT_FALSE(mixEditor->titlePane()->undoButton()->isEnabled());
    EXPECT_EQ(mixes->list().selected(), stored);
}

TEST_F(EffectMixesTest, DuplicatingGivesALibraryMixWithTheSameLayersAndKeepsTheSelection)
{
    const Effect effect = Effect::create().copyWith({.name = QStringLiteral("Glow")});
    const EffectMix sceneCopy
        = EffectMix(QStringLiteral("a"),
                    QStringLiteral("A"),
                    {Layer(QStringLiteral("Glow"), effect, {}, Blend::screen),
                     Layer(QStringLiteral("Empty"), std::nullopt, {}, Blend::darken)},
                    7,
                    QStringLiteral("strip-1"));
    show({sceneCopy, effectMixesTestMix(QStringLiteral("b"), QStringLiteral("B"))});
    select(QStringLiteral("b"));
    chooseAction(QStringLiteral("a"), QStringLiteral("Duplicate"));
    enterName(QStringLiteral("Copy"), QStringLiteral("Save"));
    waitForRows(3);
    const QString copyId = rowIds().at(rowNames().indexOf(u"Copy"));
    EXPECT_NE(copyId, sceneCopy.id());
    EXPECT_EQ(
        test::await(EffectMix::read(copyId)),
        EffectMix(copyId, QStringLiteral("Copy"), sceneCopy.layers(), std::nullopt, std::nullopt));
    EXPECT_EQ(test::await(EffectMix::read(QStringLiteral("a"))), sceneCopy);
    EXPECT_EQ(highlightedId(), QStringLiteral("b"));
}

// The list is read when the page opens and again after a duplicate; a failed read says which
// list it could not read.
TEST_F(EffectMixesTest, AFailedReadOfTheListIsLoggedAsSuch)
{
    const QString logged = QStringLiteral("Could not list every effect mix");
    test::storeExactly<EffectMix>({effectMixesTestMix(QStringLiteral("a"), QStringLiteral("A"))});
    test::LogCapture opening;
    test::scriptReply("effect_mix__effect_mix_list", R"([1, "disk full"])");
    mixes = new EffectMixes;
    showPage(mixes, mixes->page(), 0);
    test::waitUntil([&] { return opening.contains(Level::WARNING, logged); });

    mixes->page()->run(mixes->list().refresh(), logged);
    waitForRows(1);
    test::LogCapture duplicating;
    test::scriptReply("effect_mix__effect_mix_list", R"([1, "disk full"])");
    chooseAction(QStringLiteral("a"), QStringLiteral("Duplicate"));
    enterName(QStringLiteral("Copy"), QStringLiteral("Save"));
    test::waitUntil([&] { return duplicating.contains(Level::WARNING, logged); });
    EXPECT_EQ(test::storedNames<EffectMix>(), QStringList({"A", "Copy"}));
}

TEST_F(EffectMixesTest, DeletingTheSelectedMixEmptiesTheEditor)
{
    show({effectMixesTestMix(QStringLiteral("a"), QStringLiteral("A"), {"Base"}),
          effectMixesTestMix(QStringLiteral("b"), QStringLiteral("B"))});
    select(QStringLiteral("a"));
    ASSERT_NE(editor(), nullptr);
    chooseAction(QStringLiteral("a"), QStringLiteral("Delete"));
    window->clickDialogButton(QStringLiteral("Delete"));
    window->waitForNoDialog();
    waitForRows(1);
    EXPECT_EQ(rowIds(), QStringList{"b"});
    EXPECT_TRUE(page->placeholder()->isVisible());
    EXPECT_EQ(page->editor(), nullptr);
    EXPECT_FALSE(mixes->list().selected());
    EXPECT_EQ(test::storedNames<EffectMix>(), QStringList{"B"});
}

TEST_F(EffectMixesTest, ExportWritesTheStoredMixAndAFailureRemovesTheEmptyFile)
{
    const EffectMix stored
        = effectMixesTestMix(QStringLiteral("a"), QStringLiteral("Crème Brûlée!"), {"Base"});
    show({stored});
    fileDialogs->saveAnswer = path(QStringLiteral("out.kvmix"));
    chooseAction(QStringLiteral("a"), QStringLiteral("Export"));
    test::waitUntil([&] { return QFileInfo(path(QStringLiteral("out.kvmix"))).size() > 0; });
    EXPECT_EQ(fileDialogs->suggested, QStringLiteral("creme_brulee"));
    EXPECT_EQ(test::await(EffectMix::readFromFile(path(QStringLiteral("out.kvmix")))), stored);

    const QString target = path(QStringLiteral("failed.kvmix"));
    fileDialogs->saveAnswer = target;
    test::LogCapture log;
    test::scriptReply("effect_mix__effect_mix_write_to_file", R"([1, "disk full"])");
    chooseAction(QStringLiteral("a"), QStringLiteral("Export"));
    window->waitForDialog();
    EXPECT_EQ(visibleDialogText(), QStringLiteral("Export Failed|EngineException(disk full)"));
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(log.contains(Level::WARNING, QStringLiteral("Could not export the effect mix")));
    window->clickDialogButton(QStringLiteral("Close"));
    window->waitForNoDialog();

    // The save dialog cannot create the file.
    const QString unwritable = path(QStringLiteral("missing/a.kvmix"));
    fileDialogs->saveAnswer = unwritable;
    chooseAction(QStringLiteral("a"), QStringLiteral("Export"));
    window->waitForDialog();
    EXPECT_EQ(visibleDialogText(),
              QStringLiteral("Export Failed|")
                  + test::ScriptedFileDialogs::failureText(unwritable));
    window->clickDialogButton(QStringLiteral("Close"));
    window->waitForNoDialog();
}

TEST_F(EffectMixesTest, ImportOfThreeFilesWithTheSecondFailingCanSkipOrCancel)
{
    for (const bool skip : {true, false}) {
        SCOPED_TRACE(skip ? "skip" : "cancel");
        show({});
        const auto mixFile = [&](const QString &name, const EffectMix &mix) {
            test::await(mix.writeToFile(path(name)));
            return path(name);
        };
        const QString first
            = mixFile(QStringLiteral("1.kvmix"),
                      effectMixesTestMix(QStringLiteral("one"), QStringLiteral("One"), {"Base"}));
        const QString second = path(QStringLiteral("2.kvmix"));
        writeFile(QStringLiteral("2.kvmix"), "{");
        const QString third
            = mixFile(QStringLiteral("3.kvmix"),
                      effectMixesTestMix(QStringLiteral("three"), QStringLiteral("Three")));
        import({first, second, third}, QStringLiteral("kvmix"));
        waitForImportState(ImportDialogState::showError);
        EXPECT_TRUE(visibleDialogText().contains(QStringLiteral("Error importing ") + second
                                                 + QStringLiteral(": EngineException(2.kvmix: "
                                                                  "is not an effect mix file")));
        if (skip) {
            window->clickDialogButton(QStringLiteral("Skip"));
            waitForImportState(ImportDialogState::finished);
            EXPECT_TRUE(visibleDialogText().contains(u"2 files imported."));
            window->clickDialogButton(QStringLiteral("Finish"));
            window->waitForNoDialog();
            waitForRows(2);
            EXPECT_EQ(rowIds(), (QStringList{"one", "three"}));
            EXPECT_EQ(test::await(EffectMix::read(QStringLiteral("one"))).layers().size(), 1);
        } else {
            window->clickDialogButton(QStringLiteral("Cancel"));
            window->waitForNoDialog();
            EXPECT_EQ(test::storedNames<EffectMix>(), QStringList{"One"});
        }
        window.reset();
    }
}

} // namespace
