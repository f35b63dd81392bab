/*
 * Typed Google Test suites run over a Kind that describes one library list; LibraryListBehaviour
 * checks what every list does, and LibraryFileListBehaviour adds export and import for kinds kept
 * in files. show() stores the items through Kind::store, then opens a new Kind::Page, and the
 * tests act through its rows, menus and dialogs, waiting with waitUntil for the engine's
 * asynchronous answers. Failures are injected with scriptReply, which makes a named engine
 * operation answer with an error; a scripted failure stays waiting until a call of that operation
 * takes it. Each suite must name every one of its tests in its REGISTER_TYPED_TEST_SUITE_P list.
 */
#pragma once

#include "l10n/app_localizations.h"
#include "library_list_fixture.h"
#include "pages/editing/editor_session.h"
#include "pages/editing/editor_title_pane.h"
#include "support/file_folder.h"
#include "support/log_capture.h"
#include "widgets/app_list_tile_text.h"
#include "widgets/elided_label.h"

#include <QFileInfo>
#include <QLabel>
#include <QScrollBar>

#include <functional>
#include <map>
#include <string_view>

// What every library list does, whatever it lists, run once for each kind of list. A kind states
// what its own list differs in:
//   Page, Item              the page widget (with page(), list() and listWidth) and what it stores
//   sortedByName            listed by name, or in the engine's order
//   placeholder             the hint shown while nothing is selected
//   texts                   its titles, actions and dialogs in English, then in French
//   noun                    how the log names one item
//   listOperation, writeOperation, deleteOperation
//                           the engine operations that list, store and delete its items
//   store(items), stored()  the library's items of the kind, set and read back whole
//   withContent(id, name)   an item with content of its own that a copy or a rename must keep
//   edit(test)              makes an unsaved edit in the editor of such an item
//   hasTheEdit(item)        whether the item holds that edit
//   shown(editor)           what the editor shows of the item's content
// Kinds whose items are kept in files also state:
//   fileExtension, fileNoun, exportOperation
namespace test {

// The items of a kind the engine lists as entries, each read by its id.
template<class T>
QList<T> storedItems()
{
    // Each listed entry is read back whole by its id, one awaited read at a time, so the items
    // come in the list's order.
    QList<T> items;
    for (const auto &entry : await(T::list()))
        items.append(await(T::read(entry.id())));
    return items;
}

// The stored items of a kind by their ids.
template<class Kind>
std::map<QString, typename Kind::Item> storedById()
{
    // Keyed by id; should two items share an id, emplace keeps the first.
    std::map<QString, typename Kind::Item> items;
    for (const auto &item : Kind::stored())
        items.emplace(item.id(), item);
    return items;
}

// A list's texts in one language: each prompt and alert as its texts joined by "|".
struct LibraryListTexts
{
    // The locale name; "fr" also picks the French Cancel label in the dialog test.
    const char *language;
    const char *title;
    // The row menu's actions joined by "|" in menu order: Rename, Duplicate, Delete, as the dialog
    // test reads them at indices 0, 1 and 2.
    const char *actions;
    // Create, Rename, Duplicate: title|submit|placeholder.
    const char *prompts[3];
    // title|question
    const char *deleteAlert;
};

template<class Kind>
class LibraryListBehaviour : public LibraryListTest
{
protected:
    // Lets Kind::edit, given the fixture, use its protected helpers.
    friend Kind;
    using Item = typename Kind::Item;

    void SetUp() override
    {
        // Each test starts in English, whatever language an earlier test left current.
        LibraryListTest::SetUp();
        AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
    }

    void show(const QList<Item> &stored)
    {
        Kind::store(stored);
        // A new page for each call; showPage is told how many rows the stored items make.
        listPage = new typename Kind::Page;
        showPage(listPage, listPage->page(), stored.size());
    }

    auto &list() const { return listPage->list(); }

    void select(const QString &id)
    {
        // Selecting reads the stored item, so the click alone does not wait for it: the helper
        // waits until the list's selection has this id.
        clickRow(id);
        waitUntil([&] { return list().selected() && list().selected()->id() == id; });
    }

    static Item item(const QString &id, const QString &name)
    {
        // Only id and name are set; every other field keeps what create() gives.
        return Item::create().copyWith({.id = id, .name = name});
    }

    // A missing id fails the test but still returns a new item, so the comparison that follows
    // runs instead of crashing.
    static Item stored(const QString &id)
    {
        for (const Item &item : Kind::stored()) {
            if (item.id() == id)
                return item;
        }
        ADD_FAILURE() << "nothing stored has the id " << id.toStdString();
        return Item::create();
    }

    static QStringList storedNames()
    {
        QStringList names;
        for (const Item &item : Kind::stored())
            names.append(item.name());
        // Sorted so the comparison does not depend on the engine's order.
        names.sort();
        return names;
    }

    // The names in the list's order, given in the order they were stored.
    static QStringList listed(QStringList storedOrder)
    {
        // For kinds listed by name, the stored order is sorted by code unit: {"old", "  "} becomes
        // {"  ", "old"}, since a space sorts before letters.
        if (Kind::sortedByName)
            storedOrder.sort();
        return storedOrder;
    }

    EditorSession<Item> *session() const { return EditorSession<Item>::of(page->editor()); }

    EditorTitlePane *titlePane() const
    {
        return page->editor()->template findChild<EditorTitlePane *>();
    }

    // The selected item's editor after the kind's edit: an unsaved edit, which it has reported.
    QWidget *editedEditor()
    {
        // The Kind makes its edit; it must leave the session dirty and the working copy holding
        // the edit, which a test then checks again after renaming, deleting or creating.
        QWidget *editor = page->editor();
        EXPECT_NE(editor, nullptr);
        Kind::edit(*this);
        EXPECT_TRUE(session()->isDirty());
        EXPECT_TRUE(keepsTheEdit());
        return editor;
    }

    bool keepsTheEdit() const { return Kind::hasTheEdit(session()->workingCopy()); }

    QString shown() const { return Kind::shown(page->editor()); }

    static QStringList englishPrompt(int index)
    {
        // The English prompt split into title, submit label and placeholder; index 0 is Create, so
        // .at(1) is its submit label.
        return QString::fromUtf8(Kind::texts[0].prompts[index]).split(u'|');
    }

    // Confirms the alert of the row's action while the engine fails `operation`: the failure is
    // logged once as `logged`, not again under the alert's button, and the alert stays open.
    void expectAFailingAlertAction(const QString &action,
                                   const char *operation,
                                   const QString &button,
                                   const QString &logged)
    {
        // Only warnings logged from here on are counted, so exactly one means the failure was
        // logged once and not again when the alert's button was clicked.
        LogCapture log;
        scriptReply(operation, R"([1, "disk full"])");
        chooseAction(QStringLiteral("a"), action);
        window->clickDialogButton(button);
        waitUntil([&] { return log.contains(Level::WARNING, logged); });
        deliverPostedEvents();
        EXPECT_EQ(log.countAtLeast(Level::WARNING), 1);
        ASSERT_NE(window->openDialog(), nullptr);
        window->clickDialogButton(QStringLiteral("Cancel"));
        window->waitForNoDialog();
    }

    QString logged(const char *what) const
    {
        // e.g. "delete" gives "Could not delete the " followed by Kind::noun.
        return QStringLiteral("Could not %1 the %2").arg(QLatin1StringView(what), Kind::noun);
    }

    // Set by show(), and directly by the test that must open a page whose first read fails.
    typename Kind::Page *listPage = nullptr;
};

TYPED_TEST_SUITE_P(LibraryListBehaviour);

TYPED_TEST_P(LibraryListBehaviour, AnEmptyLibraryShowsTheHint)
{
    // Nothing stored: no rows, the hint shows and there is no editor.
    this->show({});
    EXPECT_TRUE(this->page->rows().isEmpty());
    EXPECT_TRUE(this->page->placeholder()->isVisible());
    EXPECT_EQ(this->page->placeholder()->text(), QString::fromUtf8(TypeParam::placeholder));
    EXPECT_EQ(this->page->editor(), nullptr);
    // Only items kept in files are imported.
    EXPECT_EQ(this->page->importButton() != nullptr, this->list().keptInFiles);
}

TYPED_TEST_P(LibraryListBehaviour, ListedInItsOrderWithItsActions)
{
    // Names chosen to test the order: two "same" with different ids, upper- and lower-case
    // "apple", and an accented É.
    const QList<typename TypeParam::Item> stored{
        this->item(QStringLiteral("id-2"), QStringLiteral("same")),
        this->item(QStringLiteral("id-9"), QStringLiteral("apple")),
        this->item(QStringLiteral("id-1"), QStringLiteral("same")),
        this->item(QStringLiteral("id-5"), QStringLiteral("Zebra")),
        this->item(QStringLiteral("id-4"), QStringLiteral("Émile")),
        this->item(QStringLiteral("id-3"), QStringLiteral("Apple"))};
    this->show(stored);
    // Sorted by code unit, upper case comes before lower case and "Émile" after every ASCII name;
    // the two "same" rows come out id-1 before id-2.
    if (TypeParam::sortedByName) {
        // By name in code-unit order, ties by id.
        EXPECT_EQ(
            this->rowNames(),
            (QStringList{"Apple", "Zebra", "apple", "same", "same", QStringLiteral("Émile")}));
        EXPECT_EQ(this->rowIds().mid(3, 2), (QStringList{"id-1", "id-2"}));
    } else {
        // Kinds not sorted by name keep the stored order.
        EXPECT_EQ(this->rowIds(), (QStringList{"id-2", "id-9", "id-1", "id-5", "id-4", "id-3"}));
    }
    EXPECT_EQ(this->actionLabels(QStringLiteral("id-1")),
              QString::fromUtf8(TypeParam::texts[0].actions).split(u'|'));
}

TYPED_TEST_P(LibraryListBehaviour, TitleMenuAndDialogsInBothLanguages)
{
    // English comes first in each kind's texts, then French.
    for (const LibraryListTexts &language : TypeParam::texts) {
        SCOPED_TRACE(language.language);
        const QString cancel = QString::fromLatin1(
            language.language == std::string_view("fr") ? "Annuler" : "Cancel");
        AppLocalizations::setCurrent(QLocale(QString::fromLatin1(language.language)));
        this->show({this->item(QStringLiteral("a"), QStringLiteral("A"))});
        QStringList titles;
        // The list's title is one of the page's elided labels.
        for (const ElidedLabel *label : this->page->template findChildren<ElidedLabel *>())
            titles.append(label->text());
        EXPECT_TRUE(titles.contains(QString::fromUtf8(language.title)));
        const QStringList actions = QString::fromUtf8(language.actions).split(u'|');
        EXPECT_EQ(this->actionLabels(QStringLiteral("a")), actions);

        // Create from the header's plus button, then rename and duplicate from the row's menu.
        for (int i = 0; i < 3; ++i) {
            if (i == 0) {
                PageWindow::waitUntilClickable({this->page->createButton()});
                PageWindow::click(this->page->createButton());
            } else {
                this->chooseAction(QStringLiteral("a"), actions.at(i - 1));
            }
            // The dialog's first QLabel holds its title; title, submit label and placeholder are
            // compared as one "|"-joined text.
            auto *dialog = this->window->waitForDialog()->template findChild<TextInputDialog *>();
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->template findChild<QLabel *>()->text() + u'|'
                          + dialog->submitButton()->text() + u'|'
                          + dialog->textBox()->placeholder(),
                      QString::fromUtf8(language.prompts[i]));
            this->window->clickDialogButton(cancel);
            this->window->waitForNoDialog();
        }
        this->chooseAction(QStringLiteral("a"), actions.at(2));
        EXPECT_EQ(this->visibleDialogText(), QString::fromUtf8(language.deleteAlert));
        this->window->clickDialogButton(cancel);
        this->window->waitForNoDialog();
        // Every dialog was cancelled, so still only the one item is stored.
        EXPECT_EQ(TypeParam::stored().size(), 1);
        // Dropped so the next language opens in a fresh window.
        this->window.reset();
    }
}

TYPED_TEST_P(LibraryListBehaviour, SelectionAsksTheGuardAndReadsTheStoredItemEachTime)
{
    this->show({this->item(QStringLiteral("a"), QStringLiteral("A")),
                this->item(QStringLiteral("b"), QStringLiteral("B"))});
    this->select(QStringLiteral("a"));
    EXPECT_EQ(this->highlightedId(), QStringLiteral("a"));
    EXPECT_FALSE(this->page->placeholder()->isVisible());

    // The guard is asked before each selection change; answering false keeps "a" selected and
    // highlighted.
    this->installGuard();
    this->guardAnswer = false;
    this->clickRow(QStringLiteral("b"));
    waitUntil([&] { return this->guardQuestions == 1; });
    deliverPostedEvents();
    EXPECT_EQ(this->highlightedId(), QStringLiteral("a"));
    EXPECT_EQ(this->list().selected()->id(), QStringLiteral("a"));

    // The same row again: asked again, and what is stored now reaches the editor.
    this->guardAnswer = true;
    // The stored item changes behind the list, so the next selection must read it again and show
    // the new name.
    await(this->item(QStringLiteral("a"), QStringLiteral("A stored")).write());
    this->clickRow(QStringLiteral("a"));
    waitUntil([&] { return this->list().selected()->name() == u"A stored"; });
    // A click on the row already selected still asks the guard, which makes two questions.
    EXPECT_EQ(this->guardQuestions, 2);
}

TYPED_TEST_P(LibraryListBehaviour, CreatingWithUnsavedEditsStoresAndListsThenAsksBeforeSelecting)
{
    const auto old = TypeParam::withContent(QStringLiteral("old"), QStringLiteral("old"));
    this->show({old});
    this->select(QStringLiteral("old"));
    QWidget *editor = this->editedEditor();
    // The submit label of the English Create prompt.
    const QString submit = this->englishPrompt(0).at(1);

    PageWindow::click(this->page->createButton());
    // Spaces are a name, taken as typed.
    this->enterName(QStringLiteral("  "), submit);
    EXPECT_TRUE(this->visibleDialogText().contains(u"Unsaved Changes"));
    this->window->clickDialogButton(QStringLiteral("Cancel"));
    this->window->waitForNoDialog();
    // Cancelling keeps the old item selected, in the same editor, with its edit; the new item
    // stays listed.
    EXPECT_EQ(this->rowNames(), this->listed({"old", "  "}));
    EXPECT_EQ(this->highlightedId(), QStringLiteral("old"));
    EXPECT_EQ(this->page->editor(), editor);
    EXPECT_TRUE(this->keepsTheEdit());

    PageWindow::click(this->page->createButton());
    this->enterName(QStringLiteral("new"), submit);
    // "Don't Save" drops the edit and selects the new item, whose working copy is what was stored.
    this->window->clickDialogButton(QStringLiteral("Don't Save"));
    waitUntil([&] { return this->list().selected() && this->list().selected()->name() == u"new"; });
    const QString newId = this->list().selected()->id();
    EXPECT_EQ(this->highlightedId(), newId);
    EXPECT_EQ(this->session()->workingCopy(), this->stored(newId));
    EXPECT_FALSE(this->session()->isDirty());
    // Not saved: the stored item is as it was.
    EXPECT_EQ(this->stored(QStringLiteral("old")), old);
}

TYPED_TEST_P(LibraryListBehaviour, RenamingTheSelectedItemKeepsTheEditorsUnsavedEdits)
{
    const auto original = TypeParam::withContent(QStringLiteral("a"), QStringLiteral("A"));
    this->show({original, this->item(QStringLiteral("b"), QStringLiteral("B"))});
    this->select(QStringLiteral("a"));
    this->editedEditor();
    const QString edited = this->shown();
    this->chooseAction(QStringLiteral("a"), QStringLiteral("Rename"));
    this->enterName(QStringLiteral("Renamed"), QStringLiteral("Rename"));
    // The rename reaches the working copy without replacing the editor's content: the edit and the
    // dirty state stay.
    waitUntil([&] { return this->session()->workingCopy().name() == u"Renamed"; });
    EXPECT_TRUE(this->keepsTheEdit());
    EXPECT_TRUE(this->session()->isDirty());
    EXPECT_EQ(this->shown(), edited);
    EXPECT_EQ(this->titlePane()->nameLabel()->text(), QStringLiteral("Renamed"));
    EXPECT_EQ(this->list().selected()->name(), QStringLiteral("Renamed"));
    EXPECT_EQ(this->rowNames(), this->listed({"Renamed", "B"}));
    // The stored item took only the name.
    EXPECT_EQ(this->stored(QStringLiteral("a")),
              original.copyWith({.name = QStringLiteral("Renamed")}));
}

TYPED_TEST_P(LibraryListBehaviour, DontSaveOnTheSelectedRowShowsTheStoredItem)
{
    this->show({TypeParam::withContent(QStringLiteral("a"), QStringLiteral("A"))});
    this->select(QStringLiteral("a"));
    const QString before = this->shown();
    QWidget *editor = this->editedEditor();
    EXPECT_NE(this->shown(), before);

    // Clicking the selected row with unsaved edits asks; "Don't Save" reads the stored item back
    // into the same editor.
    this->clickRow(QStringLiteral("a"));
    this->window->clickDialogButton(QStringLiteral("Don't Save"));
    this->window->waitForNoDialog();
    waitUntil([&] { return !this->session()->isDirty(); });
    ASSERT_EQ(this->page->editor(), editor);
    const auto stored = this->stored(QStringLiteral("a"));
    EXPECT_EQ(this->session()->workingCopy(), stored);
    EXPECT_EQ(this->list().selected(), stored);
    EXPECT_EQ(this->shown(), before);
    // Back to the stored item, there is nothing to undo or save.
    EXPECT_FALSE(this->titlePane()->undoButton()->isEnabled());
    EXPECT_FALSE(this->titlePane()->saveButton()->isEnabled());
}

TYPED_TEST_P(LibraryListBehaviour, DuplicatingKeepsTheContentAndTheSelection)
{
    const auto original = TypeParam::withContent(QStringLiteral("a"), QStringLiteral("A"));
    this->show({original, this->item(QStringLiteral("b"), QStringLiteral("B"))});
    this->select(QStringLiteral("b"));
    // "b" stays selected while "a" is duplicated, and the copy is found by its name among three
    // rows.
    this->chooseAction(QStringLiteral("a"), QStringLiteral("Duplicate"));
    this->enterName(QStringLiteral("Copy"), QStringLiteral("Save"));
    this->waitForRows(3);
    const QString copyId = this->rowIds().at(this->rowNames().indexOf(u"Copy"));
    EXPECT_NE(copyId, original.id());
    // The copy has a fresh id and the new name, but the original's content.
    EXPECT_EQ(this->stored(copyId),
              original.copyWith({.id = copyId, .name = QStringLiteral("Copy")}));
    EXPECT_EQ(this->stored(QStringLiteral("a")), original);
    EXPECT_EQ(this->highlightedId(), QStringLiteral("b"));
}

// Deleting another item keeps the editor and its unsaved edits; deleting the selected one takes
// the editor away.
TYPED_TEST_P(LibraryListBehaviour, DeletingEmptiesTheEditorOnlyForTheSelectedItem)
{
    this->show({TypeParam::withContent(QStringLiteral("a"), QStringLiteral("A")),
                this->item(QStringLiteral("b"), QStringLiteral("B")),
                this->item(QStringLiteral("c"), QStringLiteral("C"))});
    this->select(QStringLiteral("a"));
    QWidget *editor = this->editedEditor();

    // Deleting an unselected row keeps the selection, the editor and its unsaved edit.
    this->chooseAction(QStringLiteral("b"), QStringLiteral("Delete"));
    EXPECT_EQ(this->visibleDialogText(), QString::fromUtf8(TypeParam::texts[0].deleteAlert));
    this->window->clickDialogButton(QStringLiteral("Delete"));
    this->window->waitForNoDialog();
    this->waitForRows(2);
    EXPECT_EQ(this->rowIds(), (QStringList{"a", "c"}));
    EXPECT_EQ(this->highlightedId(), QStringLiteral("a"));
    EXPECT_FALSE(this->page->placeholder()->isVisible());
    ASSERT_EQ(this->page->editor(), editor);
    EXPECT_TRUE(this->session()->isDirty());
    EXPECT_TRUE(this->keepsTheEdit());

    // Deleting the selected row takes the editor away and shows the hint again.
    this->chooseAction(QStringLiteral("a"), QStringLiteral("Delete"));
    this->window->clickDialogButton(QStringLiteral("Delete"));
    this->window->waitForNoDialog();
    this->waitForRows(1);
    EXPECT_EQ(this->rowIds(), QStringList{"c"});
    EXPECT_TRUE(this->page->placeholder()->isVisible());
    EXPECT_EQ(this->page->editor(), nullptr);
    EXPECT_FALSE(this->list().selected());
    EXPECT_EQ(this->storedNames(), QStringList{"C"});
}

TYPED_TEST_P(LibraryListBehaviour, AFailingDeleteIsLoggedAndKeepsTheAlertOpen)
{
    this->show({this->item(QStringLiteral("a"), QStringLiteral("A"))});
    this->expectAFailingAlertAction(QStringLiteral("Delete"),
                                    TypeParam::deleteOperation,
                                    QStringLiteral("Delete"),
                                    this->logged("delete"));
    // The failed delete leaves the row.
    EXPECT_EQ(this->rowIds(), QStringList{"a"});
}

TYPED_TEST_P(LibraryListBehaviour, AFailedWriteAfterANamePromptIsLoggedAndChangesNothing)
{
    this->show({this->item(QStringLiteral("a"), QStringLiteral("A"))});
    LogCapture log;
    // Only the write fails; the create prompt has already closed, so no dialog stays open and the
    // list is unchanged.
    scriptReply(TypeParam::writeOperation, R"([1, "disk full"])");
    PageWindow::click(this->page->createButton());
    this->enterName(QStringLiteral("new"), this->englishPrompt(0).at(1));
    waitUntil([&] { return log.contains(Level::WARNING, this->logged("create")); });
    EXPECT_EQ(this->rowNames(), QStringList{"A"});
    EXPECT_EQ(this->window->openDialog(), nullptr);
}

// Rows exist only in view and are refilled while scrolling: what shows and what a click selects
// is the entry at that place.
TYPED_TEST_P(LibraryListBehaviour, ALongListShowsAndSelectsTheEntriesScrolledTo)
{
    QList<typename TypeParam::Item> stored;
    // Zero-padded so ids and names sort the same way, "id-000" to "id-059".
    for (int i = 0; i < 60; ++i)
        stored.append(this->item(QStringLiteral("id-%1").arg(i, 3, 10, QChar(u'0')),
                                 QStringLiteral("Item %1").arg(i, 3, 10, QChar(u'0'))));
    this->show(stored);
    // Fewer than 50 rows for 60 items: rows are only made for what is in view.
    EXPECT_LT(this->page->rows().size(), 50);
    QScrollBar *scroll = this->page->rowList()->verticalScrollBar();
    scroll->setValue(scroll->maximum());
    deliverPostedEvents();
    AppListTile *last = this->page->rows().constLast();
    EXPECT_EQ(last->text()->title(), QStringLiteral("Item 059"));
    EXPECT_EQ(last, this->page->row(QStringLiteral("id-059")));
    // Scrolled to the end, the first entry has no row.
    EXPECT_EQ(this->page->row(QStringLiteral("id-000")), nullptr);
    this->select(QStringLiteral("id-059"));
    EXPECT_TRUE(last->isSelected());
    scroll->setValue(0);
    deliverPostedEvents();
    EXPECT_EQ(this->page->rows().constFirst()->text()->title(), QStringLiteral("Item 000"));
    // Back at the top, the selected entry's row is out of view, so no row is highlighted.
    EXPECT_EQ(this->highlightedId(), std::nullopt);
}

TYPED_TEST_P(LibraryListBehaviour, NamesShowAsPlainElidedText)
{
    // Markup and quotes must show as typed, not be interpreted.
    const QString markup = QStringLiteral("<b>bold</b> & \"quoted\" 'single' <img src=x>");
    const QString long500 = QString(500, u'w');
    this->show({this->item(QStringLiteral("m"), markup), this->item(QStringLiteral("l"), long500)});
    auto *markupText = this->page->row(QStringLiteral("m"))->text();
    EXPECT_EQ(markupText->title(), markup);
    EXPECT_TRUE(markupText->shownTitle().startsWith(u"<b>bold</b>"));
    auto *longText = this->page->row(QStringLiteral("l"))->text();
    EXPECT_EQ(longText->title(), long500);
    // 500 'w's cannot fit the row, so the shown title ends with the ellipsis U+2026 and the row
    // stays within the list's width.
    EXPECT_TRUE(longText->shownTitle().endsWith(QChar(0x2026)));
    EXPECT_LE(this->page->row(QStringLiteral("l"))->width(), TypeParam::Page::listWidth);
}

REGISTER_TYPED_TEST_SUITE_P(LibraryListBehaviour,
                            AnEmptyLibraryShowsTheHint,
                            ListedInItsOrderWithItsActions,
                            TitleMenuAndDialogsInBothLanguages,
                            SelectionAsksTheGuardAndReadsTheStoredItemEachTime,
                            CreatingWithUnsavedEditsStoresAndListsThenAsksBeforeSelecting,
                            RenamingTheSelectedItemKeepsTheEditorsUnsavedEdits,
                            DontSaveOnTheSelectedRowShowsTheStoredItem,
                            DuplicatingKeepsTheContentAndTheSelection,
                            DeletingEmptiesTheEditorOnlyForTheSelectedItem,
                            AFailingDeleteIsLoggedAndKeepsTheAlertOpen,
                            AFailedWriteAfterANamePromptIsLoggedAndChangesNothing,
                            ALongListShowsAndSelectsTheEntriesScrolledTo,
                            NamesShowAsPlainElidedText);

// The texts around a failed export in one language: its row action, the alert's title and its
// button.
struct ExportTexts
{
    // English defaults; the French test passes its own.
    QString action = QStringLiteral("Export");
    QString title = QStringLiteral("Export Failed");
    QString close = QStringLiteral("Close");
};

// What lists of items kept in files add: export and import, and items read one by one.
template<class Kind>
class LibraryFileListBehaviour : public LibraryListBehaviour<Kind>, public FileFolder
{
protected:
    using Item = typename Kind::Item;

    QString fileName(const QString &base) const
    {
        // e.g. a base of "a" gives "a." followed by the kind's extension.
        return base + u'.' + QString::fromLatin1(Kind::fileExtension);
    }

    QString itemFile(const QString &base, const Item &item) const
    {
        const QString file = path(fileName(base));
        // Awaited, so the file is complete before an import reads it.
        await(item.writeToFile(file));
        return file;
    }

    void import(const QStringList &paths)
    {
        // The kind's extension goes with the paths.
        LibraryListTest::import(paths, QString::fromLatin1(Kind::fileExtension));
    }

    // Exports the row "a" from its menu to a new file and gives the file's path.
    QString exportA()
    {
        const QString target = this->path(fileName(QStringLiteral("export")));
        // Removed first, so the wait below only ends once this export has written the file.
        QFile::remove(target);
        // The stubbed save dialog answers with this path.
        this->fileDialogs->saveAnswer = target;
        this->chooseAction(QStringLiteral("a"), QStringLiteral("Export"));
        waitUntil([&] { return QFileInfo(target).size() > 0; });
        return target;
    }

    // What the user may do to the row "a" between its export and the import.
    void deleteA()
    {
        this->chooseAction(QStringLiteral("a"), QStringLiteral("Delete"));
        this->window->clickDialogButton(QStringLiteral("Delete"));
        this->window->waitForNoDialog();
        this->waitForRows(0);
    }

    void renameA()
    {
        this->chooseAction(QStringLiteral("a"), QStringLiteral("Rename"));
        this->enterName(QStringLiteral("Edited"), QStringLiteral("Rename"));
        waitUntil([&] { return this->rowNames() == QStringList{"Edited"}; });
    }

    // Edits the content in the editor and saves it.
    void editA()
    {
        this->select(QStringLiteral("a"));
        this->editedEditor();
        PageWindow::click(this->titlePane()->saveButton());
        waitUntil([&] { return !this->session()->isDirty(); });
        // After the save, the stored item holds the edit.
        EXPECT_TRUE(Kind::hasTheEdit(this->stored(QStringLiteral("a"))));
    }

    // Exports the row "a" to `target`, which fails, and checks that the user is told `failure`.
    void expectAFailedExport(const QString &target,
                             const QString &failure,
                             const ExportTexts &texts = ExportTexts())
    {
        this->fileDialogs->saveAnswer = target;
        LogCapture log;
        this->chooseAction(QStringLiteral("a"), texts.action);
        this->window->waitForDialog();
        // The alert shows its title and the failure joined by "|"; the target must not exist
        // afterwards.
        EXPECT_EQ(this->visibleDialogText(), texts.title + u'|' + failure);
        EXPECT_FALSE(QFile::exists(target));
        EXPECT_TRUE(log.contains(Level::WARNING, this->logged("export")));
        this->window->clickDialogButton(texts.close);
        this->window->waitForNoDialog();
    }
};

TYPED_TEST_SUITE_P(LibraryFileListBehaviour);

TYPED_TEST_P(LibraryFileListBehaviour, ExportWritesTheStoredItemToTheChosenFile)
{
    const auto original
        = TypeParam::withContent(QStringLiteral("a"), QStringLiteral("Crème Brûlée!"));
    this->show({original});
    const QString target = this->path(this->fileName(QStringLiteral("out")));
    this->fileDialogs->saveAnswer = target;
    this->chooseAction(QStringLiteral("a"), QStringLiteral("Export"));
    waitUntil([&] { return QFileInfo(target).size() > 0; });
    // The suggested file name comes from the item's name: "Crème Brûlée!" gives "creme_brulee",
    // with the accents dropped, lower case, the space as an underscore and the "!" gone.
    EXPECT_EQ(this->fileDialogs->suggested, QStringLiteral("creme_brulee"));
    EXPECT_EQ(this->fileDialogs->savedAs, QString::fromLatin1(TypeParam::fileExtension))
        << "the type its Import offers";
    // The file read back must equal the stored item.
    EXPECT_EQ(await(TypeParam::Item::readFromFile(target)), original);
}

TYPED_TEST_P(LibraryFileListBehaviour, ExportCancelledOrWithoutASuggestedNameWritesNothing)
{
    // A name of only "!?*" leaves no suggested name.
    this->show({this->item(QStringLiteral("a"), QStringLiteral("!?*"))});
    // An empty answer: the save dialog was cancelled, so nothing is written and no alert opens.
    this->fileDialogs->saveAnswer.reset();
    this->chooseAction(QStringLiteral("a"), QStringLiteral("Export"));
    waitUntil([&] { return this->fileDialogs->saveCalls == 1; });
    EXPECT_EQ(this->fileDialogs->suggested, QString());
    awaitPostedReplies();
    deliverPostedEvents();
    EXPECT_EQ(this->window->openDialog(), nullptr);
}

TYPED_TEST_P(LibraryFileListBehaviour, AFailedExportRemovesTheEmptyFileAndSaysWhy)
{
    this->show({this->item(QStringLiteral("a"), QStringLiteral("A"))});
    scriptReply(TypeParam::exportOperation, R"([1, "disk full"])");
    // The engine's error reaches the alert as "EngineException(disk full)".
    this->expectAFailedExport(this->path(this->fileName(QStringLiteral("a"))),
                              QStringLiteral("EngineException(disk full)"));
}

// The save dialog itself cannot create the file, as in a folder the user may not write to. The
// alert says so in the user's language, with the system's reason.
TYPED_TEST_P(LibraryFileListBehaviour, AnExportTheSaveDialogCannotWriteSaysWhy)
{
    const struct
    {
        const char *language;
        const char *failure;
        ExportTexts texts;
    } languages[] = {
        {"en", "Could not write %1: %2", {}},
        {"fr",
         "Impossible d'écrire %1\u00a0: %2",
         {QStringLiteral("Exporter"),
          QStringLiteral("Échec de l'exportation"),
          QStringLiteral("Fermer")}},
    };
    // The folder "missing" does not exist, so the file cannot be created there.
    const QString target
        = this->path(QStringLiteral("missing/") + this->fileName(QStringLiteral("a")));
    QFile unwritable(target);
    // Proves the target cannot be opened, and gives the system's reason that the alert must
    // repeat.
    ASSERT_FALSE(unwritable.open(QIODevice::WriteOnly));
    for (const auto &language : languages) {
        SCOPED_TRACE(language.language);
        AppLocalizations::setCurrent(QLocale(QString::fromLatin1(language.language)));
        this->show({this->item(QStringLiteral("a"), QStringLiteral("A"))});
        this->expectAFailedExport(
            target,
            QString::fromUtf8(language.failure).arg(target, unwritable.errorString()),
            language.texts);
    }
}

TYPED_TEST_P(LibraryFileListBehaviour, TheSecondOfThreeFailingCanBeSkippedOrEndTheImport)
{
    const auto one = TypeParam::withContent(QStringLiteral("one"), QStringLiteral("One"));
    for (const bool skip : {true, false}) {
        SCOPED_TRACE(skip ? "skip" : "cancel");
        this->show({});
        const QString first = this->itemFile(QStringLiteral("1"), one);
        const QString second = this->path(this->fileName(QStringLiteral("2")));
        // "{" alone is not an item, so the second file fails.
        this->writeFile(this->fileName(QStringLiteral("2")), "{");
        const QString third = this->itemFile(
            QStringLiteral("3"), this->item(QStringLiteral("three"), QStringLiteral("Three")));
        this->import({first, second, third});
        this->waitForImportState(ImportDialogState::showError);
        // The error names the path, then the file name and the kind's file noun.
        EXPECT_TRUE(this->visibleDialogText().contains(
            QStringLiteral("Error importing %1: EngineException(%2: is not %3")
                .arg(second, this->fileName(QStringLiteral("2")), TypeParam::fileNoun)));
        // Skip imports the first and third files under their own ids; Cancel ends the import with
        // only the first stored.
        if (skip) {
            this->window->clickDialogButton(QStringLiteral("Skip"));
            this->waitForImportState(ImportDialogState::finished);
            EXPECT_TRUE(this->visibleDialogText().contains(u"2 files imported."));
            this->window->clickDialogButton(QStringLiteral("Finish"));
            this->window->waitForNoDialog();
            this->waitForRows(2);
            EXPECT_EQ(this->rowNames(), (QStringList{"One", "Three"}));
            EXPECT_EQ(this->rowIds(), (QStringList{"one", "three"}));
            EXPECT_EQ(this->stored(QStringLiteral("one")), one);
        } else {
            this->window->clickDialogButton(QStringLiteral("Cancel"));
            this->window->waitForNoDialog();
            EXPECT_EQ(this->storedNames(), QStringList{"One"});
        }
        this->window.reset();
    }
}

// An export, then a change in the app, then the export imported again: what the user changed
// since is never replaced. The same item is left as it is, unwritten; a different one keeps its
// id and the file's item is stored beside it under a fresh id.
TYPED_TEST_P(LibraryFileListBehaviour, ImportingAnOlderExportKeepsWhatWasChangedSince)
{
    // Where the imported item must end up: under its own id, nowhere new, or beside the kept item
    // under a fresh id.
    enum class Stored { underItsId, notAgain, beside };
    const struct
    {
        const char *name;
        std::function<void()> change;
        Stored stored;
    } cases[] = {
        {"new id", [this] { this->deleteA(); }, Stored::underItsId},
        {"same id, edited name", [this] { this->renameA(); }, Stored::beside},
        {"same id, edited content", [this] { this->editA(); }, Stored::beside},
        {"same id, same content", [] {}, Stored::notAgain},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto original = TypeParam::withContent(QStringLiteral("a"), QStringLiteral("A"));
        this->show({original});
        const QString file = this->exportA();
        c.change();
        // What is stored just before the import, each item of which must come through unchanged.
        const auto before = storedById<TypeParam>();
        // Nothing may be written when nothing is new.
        if (c.stored == Stored::notAgain)
            scriptReply(TypeParam::writeOperation, R"([1, "disk full"])");

        this->import({file});
        waitUntil([&] {
            const ImportDialogState state = this->importDialog()->state();
            return state == ImportDialogState::finished || state == ImportDialogState::showError;
        });
        deliverPostedEvents();
        ASSERT_EQ(this->importDialog()->state(), ImportDialogState::finished)
            << this->visibleDialogText().toStdString();
        EXPECT_TRUE(this->visibleDialogText().contains(u"1 file imported."));
        this->window->clickDialogButton(QStringLiteral("Finish"));
        this->window->waitForNoDialog();
        auto after = storedById<TypeParam>();
        this->waitForRows(qsizetype(after.size()));

        // What was stored is stored as it was.
        for (const auto &[id, item] : before) {
            // Each item stored before is taken out, so what is left in `after` is only what the
            // import added.
            const auto kept = after.extract(id);
            EXPECT_TRUE(!kept.empty() && kept.mapped() == item) << id.toStdString();
        }
        switch (c.stored) {
        case Stored::underItsId:
            // "a" was deleted, so the file's item is stored as it was, under its own id.
            EXPECT_EQ(after.size(), 1U);
            for (const auto &[id, item] : after)
                EXPECT_EQ(item, original);
            break;
        case Stored::notAgain:
            EXPECT_TRUE(after.empty());
            // The failure scripted for a write is still waiting for one.
            EXPECT_ANY_THROW(await(original.write()));
            break;
        case Stored::beside:
            // The kept item differs from the file's, so the file's item is added with a fresh id
            // and otherwise as exported.
            EXPECT_EQ(after.size(), 1U);
            for (const auto &[id, item] : after)
                EXPECT_EQ(item, original.copyWith({.id = id}));
            break;
        }
        this->window.reset();
    }
}

TYPED_TEST_P(LibraryFileListBehaviour, FilesThatAreNotItemsEachShowTheirErrorAndStoreNothing)
{
    this->show({});
    // A valid item file, read back as the base for the broken ones below.
    const QByteArray valid = [&] {
        QFile file(this->itemFile(QStringLiteral("valid"),
                                  this->item(QStringLiteral("v"), QStringLiteral("V"))));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    ASSERT_TRUE(valid.contains("\"name\": \"V\""));
    QByteArray huge = valid;
    // The name grows by 11,000,000 'x's, which makes the file larger than 10,000,000 bytes, as
    // checked below.
    huge.replace("\"name\": \"V", "\"name\": \"V" + QByteArray(11'000'000, 'x'));
    QByteArray notUtf8 = valid;
    // The name's bytes are replaced so the file is no longer UTF-8.
    notUtf8.replace("\"name\": \"V\"", "\"name\": \"\xff\xfe\"");
    const struct
    {
        const char *name;
        QByteArray content;
        const char *error;
    } files[] = {
        {"malformed", "{\"format\": \"" + QByteArray(TypeParam::fileExtension) + "\", ", "is not "},
        {"empty", "", "is not "},
        {"huge", huge, "is too large to be "},
        {"latin", notUtf8, "is not "},
    };
    QStringList paths;
    for (const auto &file : files) {
        this->writeFile(this->fileName(QString::fromLatin1(file.name)), file.content);
        paths.append(this->path(this->fileName(QString::fromLatin1(file.name))));
    }
    ASSERT_GT(QFileInfo(paths[2]).size(), 10'000'000);
    this->import(paths);
    // The errors come in the order of the paths, and each is skipped in turn.
    for (const auto &file : files) {
        SCOPED_TRACE(file.name);
        this->waitForImportState(ImportDialogState::showError);
        const QString error = this->fileName(QString::fromLatin1(file.name)) + QStringLiteral(": ")
            + QString::fromLatin1(file.error) + TypeParam::fileNoun;
        EXPECT_TRUE(this->visibleDialogText().contains(error))
            << this->visibleDialogText().toStdString();
        this->window->clickDialogButton(QStringLiteral("Skip"));
    }
    this->waitForImportState(ImportDialogState::finished);
    EXPECT_TRUE(this->visibleDialogText().contains(u"No files imported."));
    // Every file failed, so nothing is stored.
    EXPECT_TRUE(this->storedNames().isEmpty());
}

// The list is read when the page opens and again after a duplicate; a failed read says which
// list it could not read.
TYPED_TEST_P(LibraryFileListBehaviour, AFailedReadOfTheListIsLoggedAsSuch)
{
    const QString logged = QStringLiteral("Could not list every %1").arg(TypeParam::noun);
    TypeParam::store({this->item(QStringLiteral("a"), QStringLiteral("A"))});
    LogCapture opening;
    scriptReply(TypeParam::listOperation, R"([1, "disk full"])");
    this->listPage = new typename TypeParam::Page;
    // The page opens while its first list read fails, so no rows are expected.
    this->showPage(this->listPage, this->listPage->page(), 0);
    waitUntil([&] { return opening.contains(Level::WARNING, logged); });

    // The list is read again by hand, so the row is there for the duplicate.
    this->listPage->page()->run(this->list().refresh(), logged);
    this->waitForRows(1);
    LogCapture duplicating;
    // The duplicate is written, but the list read after it fails.
    scriptReply(TypeParam::listOperation, R"([1, "disk full"])");
    this->chooseAction(QStringLiteral("a"), QStringLiteral("Duplicate"));
    this->enterName(QStringLiteral("Copy"), QStringLiteral("Save"));
    waitUntil([&] { return duplicating.contains(Level::WARNING, logged); });
    // Both items are stored even though the list could not show them.
    EXPECT_EQ(this->storedNames(), QStringList({"A", "Copy"}));
}

REGISTER_TYPED_TEST_SUITE_P(LibraryFileListBehaviour,
                            ExportWritesTheStoredItemToTheChosenFile,
                            ExportCancelledOrWithoutASuggestedNameWritesNothing,
                            AFailedExportRemovesTheEmptyFileAndSaysWhy,
                            AnExportTheSaveDialogCannotWriteSaysWhy,
                            TheSecondOfThreeFailingCanBeSkippedOrEndTheImport,
                            ImportingAnOlderExportKeepsWhatWasChangedSince,
                            FilesThatAreNotItemsEachShowTheirErrorAndStoreNothing,
                            AFailedReadOfTheListIsLoggedAsSuch);

} // namespace test
