/*
 * Takes pictures of the settings window in English and French. It resets the engine controls, then
 * prepares MIDI ports and a scene binding. For each language it opens the settings in a themed
 * 1000×640 window. It visits the five tabs, waiting until each one shows what it read from the
 * engine, and saves each as settings_<tab>_<language>. It then opens the add-MIDI-ports dialog
 * from the MIDI tab and saves that too. At the end, English and the unplugged markup-named port
 * are put back.
 */
#include "l10n/app_localizations.h"
#include "pages/midi/add_midi_ports_dialog.h"
#include "pages/midi/midi_port_list.h"
#include "pages/settings/audio.h"
#include "pages/settings/channel_levels.h"
#include "pages/settings/midi_page.h"
#include "pages/settings/settings.h"
#include "quor/api/effect_color.h"
#include "quor/api/scene.h"
#include "scenes.h"
#include "screenshot_writer.h"
#include "support/await.h"
#include "support/engine.h"
#include "theme/app_material.h"
#include "theme/app_theme.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_tab_bar.h"
#include "widgets/channel_meter.h"
#include "widgets/tab_controller.h"

#include <QCoreApplication>
#include <QTest>

#include <stdexcept>

namespace {

// The same id is connected below and used in the binding's event, so the binding names a port that
// is connected.
const MidiPortId screenshotKeyboard(QStringLiteral("Virtual Keyboard"),
                                    MidiPortUniqueId_String(QStringLiteral("virtual-keyboard")));

// Two connected ports, a binding on the first, and a port named with markup to add.
void prepareMidi()
{
    const MidiPortId pad(QStringLiteral("Pad Controller"),
                         MidiPortUniqueId_Number(0xF000'0000'0000'0001ULL));
    // The name mixes markup, quotes, a percent sign and a %1 placeholder, so the pictures show how
    // such a name is displayed.
    test::EngineControls::get().midiSetPort("<b>Stage</b> \"Left\" 100% %1", "stage-left", true);
    // Ports and the binding are only set up when none exist. Existing connections or bindings are
    // left as they are.
    if (test::await(MidiPortId::connected()).isEmpty()) {
        test::await(screenshotKeyboard.connect());
        test::await(pad.connect());
    }
    if (test::await(MidiBinding::list()).isEmpty()) {
        // The scene is created and written first. Only then is it bound by its id to the keyboard
        // event (keyboard, 0, 60).
        const Scene scene
            = test::await(Scene::create(QStringLiteral("Chorus"), EffectColorScheme::create()));
        test::await(scene.write());
        test::await(
            MidiBinding(MidiEvent(screenshotKeyboard, 0, 60), MidiAction_ActivateScene(scene.id()))
                .add());
    }
}

// Waits until the tab's content shows what it read from the engine.
void awaitTabContent(QWidget *content)
{
    // The audio tab counts as ready once it has at least one meter and the first meter shows a
    // level above zero.
    if (auto *audio = qobject_cast<Audio *>(content)) {
        test::waitUntil([&] {
            const QList<ChannelMeter *> meters = audio->channelLevels()->meters();
            return !meters.isEmpty() && meters.first()->level() > 0;
        });
    } else if (auto *midi = qobject_cast<MidiPage *>(content)) {
        // The MIDI tab waits for its connected ports, then for the replies still posted to arrive.
        test::waitUntil([&] { return !midi->connectedPorts().isEmpty(); });
        test::awaitPostedReplies();
    }
    // One more pass of events so the last updates are laid out before the picture is taken.
    QCoreApplication::processEvents();
}

} // namespace

void shootSettings(ScreenshotWriter &writer)
{
    test::ensureBridge();
    test::EngineControls::get().reset();
    prepareMidi();
    // The order must match the tab controller's indices 0 to 4, which the loop below walks with a
    // fixed count of five.
    const char *tabNames[] = {"audio", "fixtures", "devices", "midi", "about"};
    for (const char *language : {"en", "fr"}) {
        AppLocalizations::setCurrent(QLocale(QString::fromLatin1(language)));
        auto *settings = new Settings;
        AppMaterial window(settings, QColor::fromRgba(AppTheme::baseBackground));
        window.resize(1000, 640);
        window.show();
        // A window that is never exposed stops the whole run with an exception.
        if (!QTest::qWaitForWindowExposed(&window))
            throw std::runtime_error("the settings window was never exposed");
        // For "fr" the pictures are named settings_audio_fr, settings_midi_fr and so on.
        const QString suffix = QStringLiteral("_") + QString::fromLatin1(language);
        for (int index = 0; index < 5; ++index) {
            settings->tabController()->setIndex(index);
            awaitTabContent(settings->currentContent());
            writer.save(&window,
                        QStringLiteral("settings_") + QString::fromLatin1(tabNames[index])
                            + suffix);
        }

        // The comma expression switches to tab 3, which is "midi" in tabNames, and then reads the
        // content it now shows.
        auto *midi = qobject_cast<MidiPage *>(
            (settings->tabController()->setIndex(3), settings->currentContent()));
        awaitTabContent(midi);
        QTest::mouseClick(midi->portList()->addButton(), Qt::LeftButton);
        // The picture waits until the dialog exists and has started re-reading its ports.
        test::waitUntil([&] {
            auto *dialog = window.findChild<AddMidiPortsDialog *>();
            return dialog && dialog->isRefreshing();
        });
        QCoreApplication::processEvents();
        writer.save(&window, QStringLiteral("settings_add_midi_ports") + suffix);
    }
    // Later scenes start again from English, with the markup-named port unplugged.
    AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
    test::EngineControls::get().midiSetPort("<b>Stage</b> \"Left\" 100% %1", "stage-left", false);
}
