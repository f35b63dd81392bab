#include "l10n/app_localizations.h"
#include "library_list_fixture.h"
#include "pages/editing/editor_title_pane.h"
#include "pages/library/effect_editor.h"
#include "pages/library/effect_editor_tabs.h"
#include "pages/library/effects.h"
#include "support/file_folder.h"
#include "support/log_capture.h"
#include "widgets/app_import_dialog.h"
#include "widgets/app_list_tile_text.h"
#include "widgets/code_editor/code_editor.h"
#include "widgets/code_editor/code_text_edit.h"
#include "widgets/elided_label.h"

#include <QLabel>
#include <QScrollBar>

#include <algorithm>

namespace {

Effect effectsTestEffect(const QString &id, const QString &name)
{
    return Effect::create().copyWith({.id = id, .name = name});
}

class EffectsTest : public test::LibraryListTest, public test::FileFolder
{
protected:
    void SetUp() override
    {
        test::LibraryListTest::SetUp();
        AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
    }

    void show(const QList<Effect> &stored)
    {
        test::storeExactly<Effect>(stored);
        effects = new Effects;
        showPage(effects, effects->page(), stored.size());
    }

    void select(const QString &id)
    {
        clickRow(id);
        test::waitUntil(
            [&] { return effects->list().selected() && effects->list().selected()->id() == id; });
    }

    // The selected effect's editor after "// edited" was typed at the end of its source: an
    // unsaved edit, which it has reported.
    EffectEditor *editedEditor() const
    {
        auto *editor = qobject_cast<EffectEditor *>(page->editor());
        EXPECT_NE(editor, nullptr);
        CodeTextEdit *source = editor->tabs()->sourceEditor()->textEdit();
        source->setFocus();
        QTest::keyClick(source, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(source, QStringLiteral("// edited"));
        test::waitUntil([&] { return !editor->tabs()->sourceEditor()->hasPendingChange(); });
        EXPECT_TRUE(editor->session()->isDirty());
        EXPECT_EQ(effects->list().selected(), editor->session()->workingCopy());
        return editor;
    }

    static bool keepsTheEdit(const EffectEditor *editor)
    {
        return editor->session()->workingCopy().source().endsWith(u"// edited");
    }

    Effects *effects = nullptr;
};

TEST_F(EffectsTest, AnEmptyLibraryShowsTheHintAndTheHeader)
{
    show({});
    EXPECT_TRUE(page->rows().isEmpty());
    EXPECT_TRUE(page->placeholder()->isVisible());
    EXPECT_EQ(page->placeholder()->text(), QStringLiteral("Select an effect to edit"));
    EXPECT_EQ(page->editor(), nullptr);
    EXPECT_NE(page->importButton(), nullptr);
}

TEST_F(EffectsTest, SortedByNameInCodeUnitOrderWithTiesById)
{
    show({effectsTestEffect(QStringLiteral("id-2"), QStringLiteral("same")),
          effectsTestEffect(QStringLiteral("id-9"), QStringLiteral("apple")),
          effectsTestEffect(QStringLiteral("id-1"), QStringLiteral("same")),
          effectsTestEffect(QStringLiteral("id-5"), QStringLiteral("Zebra")),
          effectsTestEffect(QStringLiteral("id-4"), QStringLiteral("Émile")),
          effectsTestEffect(QStringLiteral("id-3"), QStringLiteral("Apple"))});
    EXPECT_EQ(rowNames(),
              (QStringList{"Apple", "Zebra", "apple", "same", "same", QStringLiteral("Émile")}));
    EXPECT_EQ(rowIds().mid(3, 2), (QStringList{"id-1", "id-2"}));
    EXPECT_EQ(actionLabels(QStringLiteral("id-1")),
              (QStringList{"Rename", "Duplicate", "Delete", "Update Embedded", "Export"}));
}

TEST_F(EffectsTest, FrenchMenuAndDialogs)
{
    AppLocalizations::setCurrent(QLocale(QStringLiteral("fr")));
    show({effectsTestEffect(QStringLiteral("a"), QStringLiteral("A"))});
    EXPECT_EQ(actionLabels(QStringLiteral("a")),
              (QStringList{QStringLiteral("Renommer"),
                           QStringLiteral("Dupliquer"),
                           QStringLiteral("Supprimer"),
                           QStringLiteral("Mettre à jour les effets intégrés"),
                           QStringLiteral("Exporter")}));
    const struct
    {
        const char *action;
        const char *texts;
    } prompts[] = {
        {nullptr, "Créer un effet|Créer|Entrez un nouveau nom d'effet"},
        {"Renommer", "Renommer|Renommer|Entrez un nouveau nom d'effet"},
        {"Dupliquer", "Enregistrer sous|Enregistrer|Entrez un nouveau nom d'effet"},
    };
    for (const auto &prompt : prompts) {
        SCOPED_TRACE(prompt.texts);
        if (prompt.action)
            chooseAction(QStringLiteral("a"), QString::fromUtf8(prompt.action));
        else
            test::PageWindow::click(page->createButton());
        auto *dialog = window->waitForDialog()->findChild<TextInputDialog *>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->findChild<QLabel *>()->text() + u'|' + dialog->submitButton()->text()
                      + u'|' + dialog->textBox()->placeholder(),
                  QString::fromUtf8(prompt.texts));
        window->clickDialogButton(QStringLiteral("Annuler"));
        window->waitForNoDialog();
    }
    chooseAction(QStringLiteral("a"), QStringLiteral("Supprimer"));
    EXPECT_EQ(visibleDialogText(),
              QStringLiteral("Supprimer|Êtes-vous sûr de vouloir supprimer cet effet\u00A0?"));
    window->clickDialogButton(QStringLiteral("Annuler"));
    window->waitForNoDialog();
    chooseAction(QStringLiteral("a"), QStringLiteral("Mettre à jour les effets intégrés"));
    EXPECT_TRUE(visibleDialogText().startsWith(
        u"Mettre à jour les effets intégrés|Cela mettra à jour tous les effets intégrés"));
    window->clickDialogButton(QStringLiteral("Annuler"));
    window->waitForNoDialog();
    EXPECT_EQ(test::await(Effect::list()).size(), 1);
}

TEST_F(EffectsTest, SelectionAsksTheGuardAndReadsTheStoredEffectEachTime)
{
    show({effectsTestEffect(QStringLiteral("a"), QStringLiteral("A")),
          effectsTestEffect(QStringLiteral("b"), QStringLiteral("B"))});
    select(QStringLiteral("a"));
    EXPECT_EQ(highlightedId(), QStringLiteral("a"));
    EXPECT_FALSE(page->placeholder()->isVisible());

    installGuard();
    guardAnswer = false;
    clickRow(QStringLiteral("b"));
    test::waitUntil([&] { return guardQuestions == 1; });
    test::deliverPostedEvents();
    EXPECT_EQ(highlightedId(), QStringLiteral("a"));
    EXPECT_EQ(effects->list().selected()->id(), QStringLiteral("a"));

    // The same row again: asked again, and what is stored now reaches the editor.
    guardAnswer = true;
    test::await(effectsTestEffect(QStringLiteral("a"), QStringLiteral("A stored")).write());
    clickRow(QStringLiteral("a"));
    test::waitUntil([&] { return effects->list().selected()->name() == u"A stored"; });
    EXPECT_EQ(guardQuestions, 2);
}

TEST_F(EffectsTest, CreatingWithUnsavedEditsStoresAndListsThenAsksBeforeSelecting)
{
    show({effectsTestEffect(QStringLiteral("old"), QStringLiteral("old"))});
    select(QStringLiteral("old"));
    EffectEditor *editor = editedEditor();

    test::PageWindow::click(page->createButton());
    // Spaces are a name, taken as typed.
    enterName(QStringLiteral("  "), QStringLiteral("Create"));
    window->clickDialogButton(QStringLiteral("Cancel"));
    window->waitForNoDialog();
    EXPECT_EQ(rowNames(), (QStringList{"  ", "old"}));
    EXPECT_EQ(highlightedId(), QStringLiteral("old"));
    EXPECT_EQ(page->editor(), editor);
    EXPECT_TRUE(keepsTheEdit(editor));

    test::PageWindow::click(page->createButton());
    enterName(QStringLiteral("new"), QStringLiteral("Create"));
    window->clickDialogButton(QStringLiteral("Don't Save"));
    test::waitUntil(
        [&] { return effects->list().selected() && effects->list().selected()->name() == u"new"; });
    EXPECT_EQ(highlightedId(), effects->list().selected()->id());
    EXPECT_EQ(editor->session()->workingCopy().name(), QStringLiteral("new"));
    EXPECT_FALSE(editor->session()->isDirty());
}

TEST_F(EffectsTest, RenamingTheSelectedEffectKeepsTheEditorsUnsavedEdits)
{
    show({effectsTestEffect(QStringLiteral("a"), QStringLiteral("A")),
          effectsTestEffect(QStringLiteral("b"), QStringLiteral("B"))});
    select(QStringLiteral("a"));
    EffectEditor *editor = editedEditor();
    chooseAction(QStringLiteral("a"), QStringLiteral("Rename"));
    enterName(QStringLiteral("Renamed"), QStringLiteral("Rename"));
    test::waitUntil([&] { return editor->session()->workingCopy().name() == u"Renamed"; });
    EXPECT_TRUE(keepsTheEdit(editor));
    EXPECT_TRUE(editor->session()->isDirty());
    EXPECT_EQ(editor->titlePane()->nameLabel()->text(), QStringLiteral("Renamed"));
    EXPECT_EQ(rowNames(), (QStringList{"B", "Renamed"}));
    EXPECT_EQ(test::await(Effect::read(QStringLiteral("a"))).name(), QStringLiteral("Renamed"));
}

TEST_F(EffectsTest, DontSaveOnTheSelectedRowShowsTheStoredEffect)
{
    show({effectsTestEffect(QStringLiteral("a"), QStringLiteral("A"))});
    select(QStringLiteral("a"));
    EffectEditor *editor = editedEditor();

    clickRow(QStringLiteral("a"));
    window->clickDialogButton(QStringLiteral("Don't Save"));
    window->waitForNoDialog();
    test::waitUntil([&] { return !editor->session()->isDirty(); });
    ASSERT_EQ(page->editor(), editor);
    const Effect stored = test::await(Effect::read(QStringLiteral("a")));
    EXPECT_EQ(editor->session()->workingCopy(), stored);
    EXPECT_EQ(editor->tabs()->sourceEditor()->textEdit()->toPlainText(), stored.source());
    EXPECT_FALSE(editor->titlePane()->undoButton()->isEnabled());
    EXPECT_FALSE(editor->titlePane()->saveButton()->isEnabled());
}

TEST_F(EffectsTest, DuplicatingKeepsTheCodeAndParametersAndTheSelection)
{
    const Effect original
        = effectsTestEffect(QStringLiteral("a"), QStringLiteral("A"))
              .copyWith({.source = QStringLiteral("// glow"),
                         .parameters = QList<EffectParameter>{
                             EffectParameter_Boolean(QStringLiteral("on"), true)}});
    show({original, effectsTestEffect(QStringLiteral("b"), QStringLiteral("B"))});
    select(QStringLiteral("b"));
    chooseAction(QStringLiteral("a"), QStringLiteral("Duplicate"));
    enterName(QStringLiteral("Copy"), QStringLiteral("Save"));
    waitForRows(3);
    const QString copyId = rowIds().at(rowNames().indexOf(u"Copy"));
    const Effect copy = test::await(Effect::read(copyId));
    EXPECT_NE(copyId, original.id());
    EXPECT_EQ(copy, original.copyWith({.id = copyId, .name = QStringLiteral("Copy")}));
    EXPECT_EQ(highlightedId(), QStringLiteral("b"));
}

TEST_F(EffectsTest, DeletingEmptiesTheEditorOnlyForTheSelectedEffect)
{
    show({effectsTestEffect(QStringLiteral("a"), QStringLiteral("A")),
          effectsTestEffect(QStringLiteral("b"), QStringLiteral("B"))});
    select(QStringLiteral("a"));

    chooseAction(QStringLiteral("b"), QStringLiteral("Delete"));
    EXPECT_TRUE(visibleDialogText().contains(u"Are you sure you want to delete this effect?"));
    window->clickDialogButton(QStringLiteral("Delete"));
    window->waitForNoDialog();
    waitForRows(1);
    EXPECT_EQ(highlightedId(), QStringLiteral("a"));
    EXPECT_FALSE(page->placeholder()->isVisible());

    chooseAction(QStringLiteral("a"), QStringLiteral("Delete"));
    window->clickDialogButton(QStringLiteral("Delete"));
    window->waitForNoDialog();
    waitForRows(0);
    EXPECT_TRUE(page->placeholder()->isVisible());
    EXPECT_EQ(page->editor(), nullptr);
    EXPECT_FALSE(effects->list().selected());
}

// A failing step ends its action, says so in the page's log and leaves its alert open.
TEST_F(EffectsTest, AFailingAlertActionIsLoggedAndKeepsTheAlertOpen)
{
    show({effectsTestEffect(QStringLiteral("a"), QStringLiteral("A"))});
    const struct
    {
        const char *action;
        const char *operation;
        const char *button;
        const char *logged;
    } cases[] = {
        {"Delete", "effect__effect_delete_by_id", "Delete", "Could not delete the effect"},
        {"Update Embedded",
         "effect__effect_update_embedded_instances",
         "Update",
         "Could not update the embedded copies of the effect"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        test::LogCapture log;
        test::scriptReply(c.operation, R"([1, "disk full"])");
        chooseAction(QStringLiteral("a"), QString::fromLatin1(c.action));
        window->clickDialogButton(QString::fromLatin1(c.button));
        test::waitUntil(
            [&] { return log.contains(Level::WARNING, QString::fromLatin1(c.logged)); });
        test::deliverPostedEvents();
        // Once: the alert does not log the same failure again under its button.
        EXPECT_EQ(std::count_if(log.records.begin(),
                                log.records.end(),
                                [](const LogRecord &r) { return r.level >= Level::WARNING; }),
                  1);
        ASSERT_NE(window->openDialog(), nullptr);
        window->clickDialogButton(QStringLiteral("Cancel"));
        window->waitForNoDialog();
    }
    EXPECT_EQ(rowIds(), QStringList{"a"});
}

TEST_F(EffectsTest, AFailedWriteAfterANamePromptIsLoggedAndChangesNothing)
{
    show({effectsTestEffect(QStringLiteral("a"), QStringLiteral("A"))});
    test::LogCapture log;
    test::scriptReply("effect__effect_write", R"([1, "disk full"])");
    test::PageWindow::click(page->createButton());
    enterName(QStringLiteral("new"), QStringLiteral("Create"));
    test::waitUntil([&] {
        return log.contains(Level::WARNING, QStringLiteral("Could not create the effect"));
    });
    EXPECT_EQ(rowNames(), QStringList{"A"});
    EXPECT_EQ(window->openDialog(), nullptr);
}

TEST_F(EffectsTest, ExportWritesTheStoredEffectToTheChosenFile)
{
    show({effectsTestEffect(QStringLiteral("a"), QStringLiteral("Crème Brûlée!"))});
    fileDialogs->saveAnswer = path(QStringLiteral("out.kveffect"));
    chooseAction(QStringLiteral("a"), QStringLiteral("Export"));
    test::waitUntil([&] { return QFileInfo(path(QStringLiteral("out.kveffect"))).size() > 0; });
    EXPECT_EQ(fileDialogs->suggested, QStringLiteral("creme_brulee"));
    EXPECT_EQ(test::await(Effect::readFromFile(path(QStringLiteral("out.kveffect")))),
              test::await(Effect::read(QStringLiteral("a"))));
}

TEST_F(EffectsTest, ExportCancelledOrWithoutASuggestedNameWritesNothing)
{
    show({effectsTestEffect(QStringLiteral("a"), QStringLiteral("!?*"))});
    fileDialogs->saveAnswer.reset();
    chooseAction(QStringLiteral("a"), QStringLiteral("Export"));
    test::waitUntil([&] { return fileDialogs->saveCalls == 1; });
    EXPECT_EQ(fileDialogs->suggested, QString());
    test::awaitPostedReplies();
    test::deliverPostedEvents();
    EXPECT_EQ(window->openDialog(), nullptr);
}

TEST_F(EffectsTest, AFailedExportRemovesTheEmptyFileAndSaysWhy)
{
    show({effectsTestEffect(QStringLiteral("a"), QStringLiteral("A"))});
    const QString target = path(QStringLiteral("a.kveffect"));
    fileDialogs->saveAnswer = target;
    test::LogCapture log;
    test::scriptReply("effect__effect_write_to_file", R"([1, "disk full"])");
    chooseAction(QStringLiteral("a"), QStringLiteral("Export"));
    window->waitForDialog();
    EXPECT_EQ(visibleDialogText(), QStringLiteral("Export Failed|EngineException(disk full)"));
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(log.contains(Level::WARNING, QStringLiteral("Could not export the effect")));
    window->clickDialogButton(QStringLiteral("Close"));
    window->waitForNoDialog();
}

// The save dialog itself cannot create the file, as in a folder the user may not write to.
TEST_F(EffectsTest, AnExportTheSaveDialogCannotWriteSaysWhy)
{
    show({effectsTestEffect(QStringLiteral("a"), QStringLiteral("A"))});
    const QString target = path(QStringLiteral("missing/a.kveffect"));
    fileDialogs->saveAnswer = target;
    test::LogCapture log;
    chooseAction(QStringLiteral("a"), QStringLiteral("Export"));
    window->waitForDialog();
    EXPECT_EQ(visibleDialogText(),
              QStringLiteral("Export Failed|") + test::ScriptedFileDialogs::failureText(target));
    EXPECT_TRUE(log.contains(Level::WARNING, QStringLiteral("Could not export the effect")));
    window->clickDialogButton(QStringLiteral("Close"));
    window->waitForNoDialog();
}

class EffectsImportTest : public EffectsTest
{
protected:
    QString effectFile(const QString &name, const Effect &effect) const
    {
        const QString file = path(name);
        test::await(effect.writeToFile(file));
        return file;
    }

    void import(const QStringList &paths)
    {
        LibraryListTest::import(paths, QStringLiteral("kveffect"));
    }
};

TEST_F(EffectsImportTest, TheSecondOfThreeFailingCanBeSkippedOrEndTheImport)
{
    for (const bool skip : {true, false}) {
        SCOPED_TRACE(skip ? "skip" : "cancel");
        show({});
        const QString first
            = effectFile(QStringLiteral("1.kveffect"),
                         effectsTestEffect(QStringLiteral("one"), QStringLiteral("One")));
        const QString second = path(QStringLiteral("2.kveffect"));
        writeFile(QStringLiteral("2.kveffect"), "{");
        const QString third
            = effectFile(QStringLiteral("3.kveffect"),
                         effectsTestEffect(QStringLiteral("three"), QStringLiteral("Three")));
        import({first, second, third});
        waitForImportState(ImportDialogState::showError);
        EXPECT_TRUE(visibleDialogText().contains(QStringLiteral("Error importing ") + second
                                                 + QStringLiteral(": EngineException(2.kveffect: "
                                                                  "is not an effect file")));
        if (skip) {
            window->clickDialogButton(QStringLiteral("Skip"));
            waitForImportState(ImportDialogState::finished);
            EXPECT_TRUE(visibleDialogText().contains(u"2 files imported."));
            window->clickDialogButton(QStringLiteral("Finish"));
            window->waitForNoDialog();
            waitForRows(2);
            EXPECT_EQ(rowNames(), (QStringList{"One", "Three"}));
            EXPECT_EQ(rowIds(), (QStringList{"one", "three"}));
        } else {
            window->clickDialogButton(QStringLiteral("Cancel"));
            window->waitForNoDialog();
            EXPECT_EQ(test::storedNames<Effect>(), QStringList{"One"});
        }
        window.reset();
    }
}

TEST_F(EffectsImportTest, FilesThatAreNoEffectsEachShowTheirErrorAndStoreNothing)
{
    show({});
    const QByteArray valid = [&] {
        QFile file(effectFile(QStringLiteral("valid.kveffect"),
                              effectsTestEffect(QStringLiteral("v"), QStringLiteral("V"))));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    QByteArray huge = valid;
    huge.replace("\"source\": \"", "\"source\": \"" + QByteArray(11'000'000, 'x'));
    QByteArray notUtf8 = valid;
    notUtf8.replace("\"name\": \"V\"", "\"name\": \"\xff\xfe\"");
    const struct
    {
        const char *name;
        QByteArray content;
        const char *error;
    } files[] = {
        {"malformed.kveffect", "{\"format\": \"kveffect\", ", "is not an effect file"},
        {"empty.kveffect", "", "is not an effect file"},
        {"huge.kveffect", huge, "is too large to be an effect file"},
        {"latin.kveffect", notUtf8, "is not an effect file"},
    };
    QStringList paths;
    for (const auto &file : files) {
        writeFile(QString::fromLatin1(file.name), file.content);
        paths.append(path(QString::fromLatin1(file.name)));
    }
    ASSERT_GT(QFileInfo(paths[2]).size(), 10'000'000);
    import(paths);
    for (const auto &file : files) {
        SCOPED_TRACE(file.name);
        waitForImportState(ImportDialogState::showError);
        EXPECT_TRUE(visibleDialogText().contains(QString::fromLatin1(file.name)
                                                 + QStringLiteral(": ")
                                                 + QString::fromLatin1(file.error)))
            << visibleDialogText().toStdString();
        window->clickDialogButton(QStringLiteral("Skip"));
    }
    waitForImportState(ImportDialogState::finished);
    EXPECT_TRUE(visibleDialogText().contains(u"No files imported."));
    EXPECT_TRUE(test::storedNames<Effect>().isEmpty());
}

// Rows exist only in view and are refilled while scrolling: what shows and what a click selects
// is the entry at that place.
TEST_F(EffectsTest, ALongListShowsAndSelectsTheEntriesScrolledTo)
{
    QList<Effect> stored;
    for (int i = 0; i < 60; ++i)
        stored.append(effectsTestEffect(QStringLiteral("id-%1").arg(i, 3, 10, QChar(u'0')),
                                        QStringLiteral("Effect %1").arg(i, 3, 10, QChar(u'0'))));
    show(stored);
    EXPECT_LT(page->rows().size(), 50);
    QScrollBar *scroll = page->rowList()->verticalScrollBar();
    scroll->setValue(scroll->maximum());
    test::deliverPostedEvents();
    AppListTile *last = page->rows().constLast();
    EXPECT_EQ(last->text()->title(), QStringLiteral("Effect 059"));
    EXPECT_EQ(last, page->row(QStringLiteral("id-059")));
    EXPECT_EQ(page->row(QStringLiteral("id-000")), nullptr);
    select(QStringLiteral("id-059"));
    EXPECT_TRUE(last->isSelected());
    scroll->setValue(0);
    test::deliverPostedEvents();
    EXPECT_EQ(page->rows().constFirst()->text()->title(), QStringLiteral("Effect 000"));
    EXPECT_EQ(highlightedId(), std::nullopt);
}

TEST_F(EffectsTest, NamesShowAsPlainElidedText)
{
    const QString markup = QStringLiteral("<b>bold</b> & \"quoted\" 'single' <img src=x>");
    const QString long500 = QString(500, u'w');
    show({effectsTestEffect(QStringLiteral("m"), markup),
          effectsTestEffect(QStringLiteral("l"), long500)});
    auto *markupText = page->row(QStringLiteral("m"))->text();
    EXPECT_EQ(markupText->title(), markup);
    EXPECT_TRUE(markupText->shownTitle().startsWith(u"<b>bold</b>"));
    auto *longText = page->row(QStringLiteral("l"))->text();
    EXPECT_EQ(longText->title(), long500);
    EXPECT_TRUE(longText->shownTitle().endsWith(QChar(0x2026)));
    EXPECT_LE(page->row(QStringLiteral("l"))->width(), Effects::listWidth);
}

} // namespace
