/*
 * Drives the add MIDI binding dialog against the test engine, which counts open MIDI streams and
 * can send notes as if from a port. open() shows the dialog for an activate-scene action and waits
 * until its note stream is counted, and play() sends a note on the virtual keyboard port. Tests
 * check what the dialog shows for each note, what Add stores or reports, and that Cancel closes
 * the stream. SetUp disconnects ports and TearDown deletes every binding and scene, so each test
 * starts with an empty store.
 */
#include "l10n/app_localizations.h"
#include "pages/midi/add_midi_binding_dialog.h"
#include "quor/api/scene.h"
#include "support/await.h"
#include "support/engine_test.h"
#include "support/log_capture.h"
#include "support/page_window.h"
#include "widgets/app_button.h"
#include "widgets/app_dialog.h"
#include "widgets/elided_label.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The port that play() sends on; its names match the two strings passed to midiSendNote.
const MidiPortId
    addMidiBindingKeyboard(QStringLiteral("Virtual Keyboard"),
                           MidiPortUniqueId_String(QStringLiteral("virtual-keyboard")));

// A stored scene with an id beyond what a double holds exactly.
Scene addMidiBindingStoredScene(const QString &name)
{
    // Ids start at 2^53 + 1 and step by 2, so every id is odd and above 2^53, where a double holds
    // only even integers: 9007199254740993 would round to 9007199254740992. The counter is static,
    // so ids do not repeat within the process.
    static qint64 next = (qint64(1) << 53) + 1;
    const Scene scene
        = test::await(Scene::create(name, EffectColorScheme::create())).copyWith({.id = next});
    next += 2;
    test::await(scene.write());
    return scene;
}

class AddMidiBindingDialogTest : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
        // Starts each test with no MIDI port connected.
        for (const MidiPortId &port : test::await(MidiPortId::connected()))
            test::await(port.disconnect());
        // A blank page in an 800 by 600 window serves as the dialog's parent.
        window = std::make_unique<test::PageWindow>(new QWidget, QSize(800, 600));
    }

    void TearDown() override
    {
        window.reset();
        for (const MidiBinding &stored : test::await(MidiBinding::list()))
            test::await(stored.remove());
        for (const SceneItem &item : test::await(Scene::list()))
            test::await(test::await(Scene::read(item.id())).delete_());
        // Resets the language, since the replacement cases switch it to French.
        AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
    }

    // Opens the dialog and returns it once the engine sends it notes.
    AddMidiBindingDialog *open(qint64 sceneId)
    {
        // Taken before the dialog opens, so the wait below can see its stream added.
        streamsBefore = openMidiStreams();
        showAddMidiBindingDialog(MidiAction_ActivateScene(sceneId), window->window());
        AppDialog *dialog = window->waitForDialog();
        auto *content = dialog->findChild<AddMidiBindingDialog *>();
        test::PageWindow::waitUntilClickable({content->addButton(), content->cancelButton()});
        // The dialog is listening once the count is one higher than before.
        test::waitUntil(
            [&] { return test::EngineControls::get().midiStreamCount() == streamsBefore + 1; });
        return content;
    }

    // The channel is zero-based: play(4, 61) shows as Channel 5.
    static void play(quint8 channel, quint8 note)
    {
        test::EngineControls::get().midiSendNote(
            "Virtual Keyboard", "virtual-keyboard", channel, note);
    }

    // The engine learns that a stream was cancelled when a note finds it closed: this one is
    // played on an unbound port while no dialog listens.
    static qint64 openMidiStreams()
    {
        // Sends a note first, so a stream cancelled earlier is found closed and dropped before the
        // count is taken.
        test::EngineControls::get().midiSendNote("Unbound", "unbound", 0, 0);
        return test::EngineControls::get().midiStreamCount();
    }

    std::unique_ptr<test::PageWindow> window;
    qint64 streamsBefore = 0;
};

TEST_F(AddMidiBindingDialogTest, LearnsTheNotePlayedAndStoresTheBinding)
{
    const Scene chorus = addMidiBindingStoredScene(QStringLiteral("Chorus"));
    AddMidiBindingDialog *dialog = open(chorus.id());
    EXPECT_TRUE(dialog->prompt()->isVisible());
    EXPECT_EQ(dialog->prompt()->text(),
              QStringLiteral("Press the button on your MIDI controller to bind to this action."));
    // Add stays disabled until a note has arrived.
    EXPECT_FALSE(dialog->addButton()->isEnabled());

    play(4, 61);
    test::waitUntil([&] { return dialog->shownEvent().has_value(); });
    EXPECT_FALSE(dialog->prompt()->isVisible());
    EXPECT_EQ(dialog->portLine()->text(), QStringLiteral("Virtual Keyboard"));
    EXPECT_EQ(dialog->channelLine()->text(), QStringLiteral("Channel 5"));
    EXPECT_EQ(dialog->noteLine()->text(), QStringLiteral("Note 61"));
    EXPECT_FALSE(dialog->replacementWarning()->isVisible());
    EXPECT_TRUE(dialog->addButton()->isEnabled());

    // Every further note replaces the one shown.
    play(0, 60);
    test::waitUntil([&] { return dialog->shownEvent()->note() == 60; });
    EXPECT_EQ(dialog->channelLine()->text(), QStringLiteral("Channel 1"));

    window->click(dialog->addButton());
    window->waitForNoDialog();
    // Only the last note shown is stored: channel 0, note 60, for the chorus scene.
    EXPECT_EQ(test::await(MidiBinding::list()),
              QList<MidiBinding>{MidiBinding(MidiEvent(addMidiBindingKeyboard, 0, 60),
                                             MidiAction_ActivateScene(chorus.id()))});
}

// A device names its ports as it likes: the name is shown as it is, never as markup, and cut
// to the line.
TEST_F(AddMidiBindingDialogTest, ShowsAPortNameAsPlainTextCutToTheLine)
{
    const Scene chorus = addMidiBindingStoredScene(QStringLiteral("Chorus"));
    AddMidiBindingDialog *dialog = open(chorus.id());
    // Markup and an entity followed by 200 letters, longer than the dialog is wide.
    const QString name = QStringLiteral("<b>Stage</b> &amp; ") + QString(200, u'x');
    test::EngineControls::get().midiSendNote(name.toUtf8().constData(), "stage", 0, 1);
    test::waitUntil([&] { return dialog->shownEvent().has_value(); });
    // text() keeps the full name, while shownText() is the elided form: it starts with the literal
    // characters and ends in U+2026, the ellipsis.
    EXPECT_EQ(dialog->portLine()->text(), name);
    EXPECT_TRUE(dialog->portLine()->shownText().startsWith(QStringLiteral("<b>Stage</b> &amp;")));
    EXPECT_TRUE(dialog->portLine()->shownText().endsWith(QChar(0x2026)));
    EXPECT_LE(dialog->portLine()->width(), dialog->width());
}

struct AddMidiBindingReplacementCase
{
    const char *language;
    bool boundToThisScene;
    const char *warning;
};

class AddMidiBindingReplacement :
    public AddMidiBindingDialogTest,
    public ::testing::WithParamInterface<AddMidiBindingReplacementCase>
{};

// A note bound already names the scene it activates now, even when that is the very scene the
// dialog binds; Add then puts the new binding in the old one's place.
TEST_P(AddMidiBindingReplacement, WarnsAndReplaces)
{
    const AddMidiBindingReplacementCase &c = GetParam();
    AppLocalizations::setCurrent(QLocale(QString::fromLatin1(c.language)));
    const Scene chorus = addMidiBindingStoredScene(QStringLiteral("Chorus"));
    const Scene verse = addMidiBindingStoredScene(QStringLiteral("Verse"));
    // In the boundToThisScene case the existing binding already points at chorus.
    const Scene &bound = c.boundToThisScene ? chorus : verse;
    const MidiEvent event(addMidiBindingKeyboard, 2, 64);
    test::await(MidiBinding(event, MidiAction_ActivateScene(bound.id())).add());

    AddMidiBindingDialog *dialog = open(chorus.id());
    play(2, 64);
    test::waitUntil([&] { return dialog->shownEvent().has_value(); });
    // The warning names the scene the note activates now, in the chosen language.
    EXPECT_TRUE(dialog->replacementWarning()->isVisible());
    EXPECT_EQ(dialog->replacementWarning()->text(), QString::fromUtf8(c.warning));

    window->click(dialog->addButton());
    window->waitForNoDialog();
    // Add leaves one binding for the note, now activating chorus.
    EXPECT_EQ(test::await(MidiBinding::list()),
              QList<MidiBinding>{MidiBinding(event, MidiAction_ActivateScene(chorus.id()))});
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    AddMidiBindingReplacement,
    ::testing::Values(
        AddMidiBindingReplacementCase{"en", false, "This will replace binding to Scene Verse."},
        AddMidiBindingReplacementCase{"en", true, "This will replace binding to Scene Chorus."},
        AddMidiBindingReplacementCase{
            "fr", false, "Cela remplacera l'association à Scène Verse."}));

TEST_F(AddMidiBindingDialogTest, CancelStopsListening)
{
    const Scene chorus = addMidiBindingStoredScene(QStringLiteral("Chorus"));
    // A QPointer, since the dialog may be deleted once it closes; the checks below accept either
    // state.
    QPointer<AddMidiBindingDialog> dialog = open(chorus.id());

    window->click(dialog->cancelButton());
    window->waitForNoDialog();
    EXPECT_TRUE(!dialog || !dialog->isListening());
    // The engine finds the stream closed at the next note, and nothing handles that note.
    play(0, 60);
    // The note found the stream closed, so the count is back to what it was before the dialog
    // opened.
    EXPECT_EQ(test::EngineControls::get().midiStreamCount(), streamsBefore);
    // Posted events run here, so a late delivery of the note would show before the checks.
    test::deliverPostedEvents();
    EXPECT_TRUE(!dialog || !dialog->shownEvent());
    EXPECT_TRUE(test::await(MidiBinding::list()).isEmpty());
}

// The scene went while the dialog was open: Add says why it failed and the dialog stays.
TEST_F(AddMidiBindingDialogTest, AddForASceneDeletedMeanwhileSaysWhy)
{
    const Scene gone = addMidiBindingStoredScene(QStringLiteral("Gone"));
    AddMidiBindingDialog *dialog = open(gone.id());
    test::await(gone.delete_());
    play(0, 62);
    test::waitUntil([&] { return dialog->shownEvent().has_value(); });

    test::LogCapture log;
    window->click(dialog->addButton());
    test::waitUntil([&] { return dialog->failure()->isVisible(); });
    // The id is written in full. Since it lies above 2^53, the text shows whether it came through
    // without rounding.
    EXPECT_EQ(dialog->failure()->text(),
              QStringLiteral(
                  "The MIDI binding could not be added: EngineException(no scene has the id %1)")
                  .arg(gone.id()));
    EXPECT_TRUE(
        log.contains(Level::WARNING, QStringLiteral("The MIDI binding could not be added")));
    // The dialog stays open after the failed Add.
    EXPECT_EQ(window->openDialog(), AppDialog::of(dialog));
    EXPECT_TRUE(test::await(MidiBinding::list()).isEmpty());
}

} // namespace
