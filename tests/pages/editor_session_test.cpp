/*
 * Tests EditorSession on colour schemes through a minimal page: a session, its title pane and a
 * debounced name field, inside a page window that records the navigation guard and the File > Save
 * callback. Tests edit either through session->edit or by typing, then check undo depth,
 * dirtiness, the guard, the save callback and what the engine stored. Engine replies can be held
 * or scripted, so a save can be left in flight or made to fail. The unsaved-changes question asked
 * on navigation is answered by each of its buttons or by clicking outside it, in English and
 * French.
 */
#include "app_menu.h"
#include "app_services/app_navigation.h"
#include "l10n/app_localizations.h"
#include "pages/editing/editor_session.h"
#include "pages/editing/editor_title_pane.h"
#include "quor/api/effect_color.h"
#include "support/await.h"
#include "support/engine_test.h"
#include "support/log_capture.h"
#include "support/page_window.h"
#include "widgets/app_button.h"
#include "widgets/app_dialog.h"
#include "widgets/deferred_report.h"
#include "widgets/elided_label.h"

#include <QVBoxLayout>

#include <chrono>

namespace {

using Session = EditorSession<EffectColorScheme>;

// An editor of a colour scheme as the pages build one: a session, its title pane and a
// debounced field whose edits reach the session 200 ms after the last keystroke.
class SchemeEditor final : public QWidget
{
public:
    // The host callbacks only record what they receive, so tests can count edits and saves; no
    // undo callback is given.
    explicit SchemeEditor(EffectColorScheme scheme)
    {
        session = new Session(this,
                              std::move(scheme),
                              {.edited = [this](const EffectColorScheme &s) { edited.append(s); },
                               .undone = {},
                               .saved =
                                   [this](const EffectColorScheme &s) {
                                       saved.append(s);
                                   }},
                              Logger::get(QStringLiteral("kelvora.test.editor")));
        titlePane = new EditorTitlePane(
            session, [this] { return session->workingCopy().name(); }, 4, this);
        // Each restart pushes the report back, so only the last text typed within 200 ms becomes
        // one edit renaming the working copy.
        typing = new DeferredReport(
            std::chrono::milliseconds(200),
            [this] { session->edit(session->workingCopy().copyWith({.name = typed})); },
            this);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(titlePane);
        layout->addStretch();
    }

    // Nothing reaches the session until the 200 ms pass or the session takes the pending report in
    // itself.
    void type(const QString &text)
    {
        typed = text;
        typing->restart();
    }

    Session *session = nullptr;
    EditorTitlePane *titlePane = nullptr;
    DeferredReport *typing = nullptr;
    QString typed;
    QList<EffectColorScheme> edited;
    QList<EffectColorScheme> saved;
};

EffectColorScheme named(const EffectColorScheme &scheme, const QString &name)
{
    return scheme.copyWith({.name = name});
}

std::optional<EffectColorScheme> storedScheme(const QString &id)
{
    for (const EffectColorScheme &scheme : test::await(EffectColorScheme::readAll())) {
        if (scheme.id() == id)
            return scheme;
    }
    return std::nullopt;
}

class EditorSessionTest : public test::EngineTest
{
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        // A fresh scheme named original is written first, so saves overwrite it and storedScheme
        // finds it by id.
        original = named(EffectColorScheme::create(), QStringLiteral("original"));
        test::await(original.write());
        editor = new SchemeEditor(original);
        page = std::make_unique<test::PageWindow>(editor);
    }

    void TearDown() override
    {
        // Held replies are released before the page goes, so a test that fails while holding them
        // does not leave later work waiting.
        test::EngineControls::get().holdReplies(false);
        page.reset();
    }

    // Edit i renames original to "edit i", so each edit differs from the previous one and from the
    // starting copy; for example, count 2 gives "edit 1" and then "edit 2".
    void editTimes(int count)
    {
        for (int i = 1; i <= count; ++i)
            editor->session->edit(named(original, QStringLiteral("edit %1").arg(i)));
    }

    // Waits for the write's reply and then delivers the events posted with it, so the session has
    // settled when this returns.
    void save()
    {
        editor->session->save();
        test::awaitPostedReplies();
        test::deliverPostedEvents();
    }

    bool saveEnabled() const { return editor->titlePane->saveButton()->isEnabled(); }
    bool undoEnabled() const { return editor->titlePane->undoButton()->isEnabled(); }

    EffectColorScheme original{QString(), QString(), {}};
    SchemeEditor *editor = nullptr;
    std::unique_ptr<test::PageWindow> page;
};

TEST_F(EditorSessionTest, ANewEditorIsCleanWithNothingToUndo)
{
    EXPECT_FALSE(editor->session->isDirty());
    EXPECT_FALSE(undoEnabled());
    EXPECT_FALSE(saveEnabled());
    EXPECT_FALSE(page->navigation()->hasNavigationGuard());
    EXPECT_FALSE(page->menu()->hasSaveCallback());
    EXPECT_EQ(editor->titlePane->nameLabel()->text(), QStringLiteral("original"));
}

// Only ten undo steps are kept. Ten undos therefore reach "edit 1", the state after the first
// edit, rather than original, and an eleventh undo changes nothing.
TEST_F(EditorSessionTest, ElevenEditsKeepTenUndoSteps)
{
    editTimes(11);
    EXPECT_EQ(editor->edited.size(), 11);
    EXPECT_TRUE(page->navigation()->hasNavigationGuard());
    EXPECT_TRUE(page->menu()->hasSaveCallback());
    for (int i = 0; i < 10; ++i)
        editor->session->undo();
    EXPECT_EQ(editor->session->workingCopy().name(), QStringLiteral("edit 1"));
    EXPECT_FALSE(undoEnabled());
    // Save stays enabled because "edit 1" still differs from the stored "original".
    EXPECT_TRUE(saveEnabled());
    editor->session->undo();
    EXPECT_EQ(editor->session->workingCopy().name(), QStringLiteral("edit 1"));
    // Undo is not an edit: the host is not told.
    EXPECT_EQ(editor->edited.size(), 11);
}

// After saving "edit 2", one undo returns to "edit 1". That is dirty and brings back File > Save,
// but it adds no guard, so leaving is allowed without asking.
TEST_F(EditorSessionTest, SaveStoresAndCleansThenUndoIsDirtyWithoutAGuard)
{
    editTimes(2);
    test::PageWindow::click(editor->titlePane->saveButton());
    test::waitUntil([this] { return !editor->session->isDirty(); });
    EXPECT_EQ(storedScheme(original.id())->name(), QStringLiteral("edit 2"));
    EXPECT_EQ(editor->saved.size(), 1);
    EXPECT_FALSE(page->navigation()->hasNavigationGuard());
    EXPECT_FALSE(page->menu()->hasSaveCallback());
    EXPECT_TRUE(undoEnabled());

    test::PageWindow::click(editor->titlePane->undoButton());
    EXPECT_EQ(editor->session->workingCopy().name(), QStringLiteral("edit 1"));
    EXPECT_TRUE(saveEnabled());
    EXPECT_TRUE(page->menu()->hasSaveCallback());
    EXPECT_FALSE(page->navigation()->hasNavigationGuard());
    const auto leaving = page->requestNavigation();
    EXPECT_TRUE(leaving->answered && leaving->allowed);
}

// The save captures "edit 1", but the edits made while its reply is held leave the working copy at
// "edit 2". The session stays dirty and the host's saved callback is never called.
TEST_F(EditorSessionTest, AnEditWhileTheWriteIsInFlightStaysUnsaved)
{
    editTimes(1);
    test::EngineControls::get().holdReplies(true);
    editor->session->save();
    editTimes(2);
    test::EngineControls::get().holdReplies(false);
    test::awaitPostedReplies();
    test::deliverPostedEvents();
    EXPECT_TRUE(editor->session->isDirty());
    EXPECT_TRUE(page->navigation()->hasNavigationGuard());
    EXPECT_TRUE(page->menu()->hasSaveCallback());
    EXPECT_TRUE(editor->saved.isEmpty());
}

TEST_F(EditorSessionTest, AFailedSaveIsLoggedAndKeepsTheChanges)
{
    const test::LogCapture log;
    editTimes(1);
    // Scripts the write to answer with an error, so the session logs a warning and keeps the edit,
    // and the store still holds "original".
    test::scriptReply("effect_color__effect_color_scheme_write", R"([1, "disk full"])");
    save();
    EXPECT_TRUE(editor->session->isDirty());
    EXPECT_TRUE(page->navigation()->hasNavigationGuard());
    EXPECT_TRUE(log.contains(Level::WARNING, QStringLiteral("The save failed")));
    EXPECT_EQ(storedScheme(original.id())->name(), QStringLiteral("original"));
}

// Each case rewrites original and edits it to "edited" before asking to leave, so every ending
// starts from the same stored state.
TEST_F(EditorSessionTest, TheUnsavedChangesQuestionEndsFourWays)
{
    const AppLocalizations &texts = AppLocalizations::of();
    const struct
    {
        const char *ending;
        std::function<void()> answer;
        bool allowed;
        const char *stored;
    } cases[] = {
        {"Cancel", [&] { page->clickDialogButton(texts.cancel()); }, false, "original"},
        {"Don't Save", [&] { page->clickDialogButton(texts.dontSave()); }, true, "original"},
        {"Save", [&] { page->clickDialogButton(texts.save()); }, true, "edited"},
        {"click outside", [&] { page->clickOutsideDialog(); }, true, "original"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ending);
        test::await(original.write());
        editor->session->edit(named(original, QStringLiteral("edited")));
        const auto leaving = page->requestNavigation();
        page->waitForDialog();
        c.answer();
        test::waitUntil([&] { return leaving->answered; });
        page->waitForNoDialog();
        EXPECT_EQ(leaving->allowed, c.allowed);
        EXPECT_EQ(storedScheme(original.id())->name(), QString::fromUtf8(c.stored));
        // Leaving drops File > Save; staying keeps it with the guard and the changes.
        EXPECT_EQ(page->menu()->hasSaveCallback(), !c.allowed);
        EXPECT_TRUE(editor->session->isDirty());
        EXPECT_TRUE(page->navigation()->hasNavigationGuard());
    }
}

// In each language the dialog's buttons must be that language's Cancel, Don't Save and Save, in
// that order. The French title is checked after the loop, while French is still current.
TEST_F(EditorSessionTest, TheQuestionHasItsTextsAndButtonsInBothLanguages)
{
    for (const char *language : {"en", "fr"}) {
        AppLocalizations::setCurrent(QLocale(QString::fromLatin1(language)));
        editTimes(1);
        const auto leaving = page->requestNavigation();
        AppDialog *dialog = page->waitForDialog();
        QStringList buttons;
        for (AppButton *button : dialog->findChildren<AppButton *>())
            buttons.append(button->text());
        const AppLocalizations &texts = AppLocalizations::of();
        EXPECT_EQ(buttons, (QStringList{texts.cancel(), texts.dontSave(), texts.save()}));
        page->clickDialogButton(texts.cancel());
        test::waitUntil([&] { return leaving->answered; });
        page->waitForNoDialog();
    }
    EXPECT_EQ(AppLocalizations::of().unsavedChanges(),
              QStringLiteral("Modifications non enregistrées"));
    // Restores English so later tests see English texts.
    AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
}

// Triggering File > Save after the editor is gone must reach no deleted session.
TEST_F(EditorSessionTest, GuardAndSaveHandlerGoWithTheEditor)
{
    editTimes(1);
    ASSERT_TRUE(page->menu()->hasSaveCallback());
    delete editor;
    EXPECT_FALSE(page->navigation()->hasNavigationGuard());
    EXPECT_FALSE(page->menu()->hasSaveCallback());
    page->menu()->saveAction()->trigger();
}

// Typing still inside its 200 ms wait is taken in before save, undo and navigation. The save
// stores it; before undo it first becomes an edit, which the undo then removes to return to the
// saved name; and the dialog already sees it.
TEST_F(EditorSessionTest, TypingStillWaitingIsTakenInBeforeSavingUndoingAndLeaving)
{
    editor->type(QStringLiteral("typed before save"));
    save();
    EXPECT_EQ(storedScheme(original.id())->name(), QStringLiteral("typed before save"));

    editor->type(QStringLiteral("typed before undo"));
    editor->session->undo();
    EXPECT_EQ(editor->session->workingCopy().name(), QStringLiteral("typed before save"));

    editor->type(QStringLiteral("typed before leaving"));
    const auto leaving = page->requestNavigation();
    page->waitForDialog();
    EXPECT_EQ(editor->session->workingCopy().name(), QStringLiteral("typed before leaving"));
    page->clickDialogButton(AppLocalizations::of().cancel());
    test::waitUntil([&] { return leaving->answered; });
}

// hostChanged with the same old item and a renamed new one keeps both history steps and the dirty
// state. A different item replaces the working copy and clears history, the guard and any pending
// typing.
TEST_F(EditorSessionTest, TheHostsRenameJoinsTheChangesWhileAnotherItemStartsAfresh)
{
    editTimes(2);
    editor->session->hostChanged(original, named(original, QStringLiteral("renamed")));
    EXPECT_EQ(editor->session->workingCopy().name(), QStringLiteral("renamed"));
    EXPECT_EQ(editor->session->history().size(), 2);
    EXPECT_TRUE(editor->session->isDirty());
    EXPECT_EQ(editor->titlePane->nameLabel()->text(), QStringLiteral("renamed"));

    editor->type(QStringLiteral("typed for the old item"));
    const EffectColorScheme other = named(EffectColorScheme::create(), QStringLiteral("other"));
    editor->session->hostChanged(original, other);
    EXPECT_EQ(editor->session->workingCopy(), other);
    EXPECT_FALSE(editor->session->isDirty());
    EXPECT_FALSE(editor->session->canUndo());
    EXPECT_FALSE(page->navigation()->hasNavigationGuard());
    EXPECT_FALSE(editor->typing->isPending());
}

} // namespace
