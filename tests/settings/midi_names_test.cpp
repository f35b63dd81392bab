/*
 * Checks that port and scene names drawn from a list of hostile strings survive the MIDI settings
 * page intact. Each parameterised case registers a port under one such name through the engine's
 * test controls, then drives the page through its real dialogs: adding that port, and rebinding a
 * note from it to another scene. The helpers check that a label keeps the full title, that its
 * shown text fits the widget width and ends in an ellipsis when cut, and that the widget lies
 * inside its column. TearDown disconnects ports, removes bindings and scenes, and withdraws the
 * port, so the next name starts from an empty engine.
 */
#include "l10n/app_localizations.h"
#include "pages/midi/add_midi_binding_dialog.h"
#include "pages/midi/add_midi_ports_dialog.h"
#include "pages/midi/midi_port_bindings.h"
#include "pages/midi/midi_port_list.h"
#include "pages/settings/midi_page.h"
#include "quor/api/scene.h"
#include "support/await.h"
#include "support/engine_test.h"
#include "support/hostile_names.h"
#include "support/page_window.h"
#include "widgets/app_button.h"
#include "widgets/app_checkbox.h"
#include "widgets/app_dialog.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_list_tile.h"
#include "widgets/app_list_tile_text.h"
#include "widgets/elided_label.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The unique id under which every case's port is registered and looked up; only the display name
// changes from case to case.
constexpr const char *midiNamesPortId = "hostile-port";

// A device names its ports as it likes, and a user names the scenes bound to them.
class MidiNamesTest : public test::EngineTest, public testing::WithParamInterface<test::HostileName>
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // English is fixed so that literal texts such as the "Scene " prefix and the replacement
        // warning can match.
        AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
        name = GetParam().text;
        // Makes a port available to the engine under the case's name, passed as UTF-8 bytes;
        // TearDown withdraws it with the same two arguments.
        test::EngineControls::get().midiSetPort(name.toUtf8().constData(), midiNamesPortId, true);
    }

    void TearDown() override
    {
        window.reset();
        // Each cleanup step awaits its own future before the next one starts.
        for (const MidiPortId &port : test::await(MidiPortId::connected()))
            test::await(port.disconnect());
        for (const MidiBinding &stored : test::await(MidiBinding::list()))
            test::await(stored.remove());
        for (const SceneItem &item : test::await(Scene::list()))
            test::await(test::await(Scene::read(item.id())).delete_());
        // Withdraws the registered port only after it has been disconnected above.
        test::EngineControls::get().midiSetPort(name.toUtf8().constData(), midiNamesPortId, false);
    }

    MidiPortId port() const
    {
        // Builds the id that the engine reports for the registered port: the hostile name with the
        // fixed string unique id, so that it compares equal to engine results.
        return MidiPortId(name, MidiPortUniqueId_String(QString::fromLatin1(midiNamesPortId)));
    }

    static void expectWithin(const QWidget *widget, const QWidget *column)
    {
        // Maps the widget's origin into the column's coordinates. For example, a widget at x 10
        // that is 300 wide, inside a column 280 wide, reaches x 310 and fails the check.
        const QRect shown(widget->mapTo(column, QPoint()), widget->size());
        EXPECT_TRUE(column->rect().contains(shown));
    }

    static void expectElided(const AppListTileText *text, const QString &title)
    {
        EXPECT_EQ(text->title(), title);
        const QString shown = text->shownTitle();
        // The shown text must fit the widget width; when it had to be shortened, it must end in
        // U+2026, the ellipsis.
        EXPECT_LE(text->fontMetrics().horizontalAdvance(shown), text->width());
        if (shown != title) {
            EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
        }
    }

    QString name;
    std::unique_ptr<test::PageWindow> window;
};

TEST_P(MidiNamesTest, APortIsOfferedConnectedAndListedUnderItsOwnName)
{
    auto *midi = new MidiPage;
    window = std::make_unique<test::PageWindow>(midi);
    const QSize windowSize = window->window()->size();
    test::PageWindow::click(midi->portList()->addButton());
    auto *dialog = window->waitForDialog()->findChild<AddMidiPortsDialog *>();
    ASSERT_NE(dialog, nullptr);
    AppCheckbox *offered = nullptr;
    // The dialog fills its list asynchronously, so the search runs again on each turn of the event
    // loop until a checkbox carries exactly the name.
    test::waitUntil([&] {
        for (AppCheckbox *box : dialog->checkboxes()) {
            if (static_cast<AppListTileText *>(box->label())->title() == name)
                offered = box;
        }
        return offered != nullptr;
    });
    test::PageWindow::waitUntilClickable({offered});
    expectElided(static_cast<AppListTileText *>(offered->label()), name);
    expectWithin(offered, dialog);
    test::PageWindow::click(offered);
    test::PageWindow::click(dialog->addButton());
    window->waitForNoDialog();

    // Waits until the page's own list holds this one port, then checks that the engine agrees.
    test::waitUntil([&] { return midi->connectedPorts() == QList<MidiPortId>{port()}; });
    EXPECT_EQ(test::await(MidiPortId::connected()), QList<MidiPortId>{port()});
    test::waitUntil([&] { return midi->portList()->rows().size() == 1; });
    AppListTile *row = midi->portList()->rows().constFirst();
    test::PageWindow::waitUntilClickable({row});
    expectElided(row->text(), name);
    expectWithin(row, midi->portList());
    // The window keeps its size, so a long name cannot widen it.
    EXPECT_EQ(window->window()->size(), windowSize);
}

TEST_P(MidiNamesTest, BindingsNameTheirPortAndSceneWithinTheirColumns)
{
    test::await(port().connect());
    const Scene bound = test::await(Scene::create(name, EffectColorScheme::create()));
    test::await(bound.write());
    const Scene other
        = test::await(Scene::create(QStringLiteral("Other"), EffectColorScheme::create()));
    test::await(other.write());
    // Channel 0, note 60; the page shows channels one-based, so this binding reads as channel 1.
    const MidiEvent event(port(), 0, 60);
    test::await(MidiBinding(event, MidiAction_ActivateScene(bound.id())).add());

    auto *midi = new MidiPage;
    window = std::make_unique<test::PageWindow>(midi);
    // The row's text needs the scene names, so the wait covers both the loaded scene list and the
    // single binding row.
    test::waitUntil([&] {
        return midi->portBindings()->scenesLoaded() && midi->portBindings()->rows().size() == 1;
    });
    AppListTile *row = midi->portBindings()->rows().constFirst();
    test::PageWindow::waitUntilClickable({row});
    expectElided(row->text(), QStringLiteral("Scene ") + name);
    expectWithin(row, midi->portBindings());

    showAddMidiBindingDialog(MidiAction_ActivateScene(other.id()), window->window());
    auto *dialog = window->waitForDialog()->findChild<AddMidiBindingDialog *>();
    ASSERT_NE(dialog, nullptr);
    // The note is sent only after the engine reports an open MIDI stream for the dialog to hear it
    // on.
    test::waitUntil([&] { return test::EngineControls::get().midiStreamCount() > 0; });
    test::EngineControls::get().midiSendNote(name.toUtf8().constData(), midiNamesPortId, 0, 60);
    test::waitUntil([&] { return dialog->shownEvent().has_value(); });
    // Lets the port line take its size before its width is measured.
    test::deliverPostedEvents();
    EXPECT_EQ(dialog->portLine()->text(), name);
    EXPECT_LE(dialog->portLine()->fontMetrics().horizontalAdvance(dialog->portLine()->shownText()),
              dialog->portLine()->width());
    // The note is already bound to the first scene, so the dialog must warn that it replaces that
    // binding.
    ASSERT_TRUE(dialog->replacementWarning()->isVisible());
    EXPECT_TRUE(
        dialog->replacementWarning()->text().startsWith(u"This will replace binding to Scene "));
    expectWithin(dialog->replacementWarning(), dialog);
    window->clickDialogButton(QStringLiteral("Add"));
    window->waitForNoDialog();
    // After Add the store holds one binding for the same event, now to Other; the old binding was
    // replaced, not kept alongside it.
    EXPECT_EQ(test::await(MidiBinding::list()),
              QList<MidiBinding>{MidiBinding(event, MidiAction_ActivateScene(other.id()))});
}

// Runs each test once per hostile name, labelled by hostileNameLabel.
INSTANTIATE_TEST_SUITE_P(Names,
                         MidiNamesTest,
                         testing::ValuesIn(test::hostileNames()),
                         test::hostileNameLabel);

} // namespace
