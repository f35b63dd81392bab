/*
 * Tests the MIDI display helpers. Channel numbers are shown counting from one. An activate-scene
 * action is described by looking up its scene through the engine and formatting the text in the
 * language current when the request was made.
 */
#include "data/midi_extensions.h"
#include "l10n/app_localizations.h"
#include "quor/api/scene.h"
#include "support/await.h"
#include "support/engine.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

MidiEvent event(quint8 channel)
{
    return MidiEvent(MidiPortId(QStringLiteral("Keys"), MidiPortUniqueId_Number(1)), channel, 60);
}

TEST(MidiEventDisplay, ChannelsCountFromOne)
{
    // The value is stored channel plus one with no upper limit, so 255 is shown as "256".
    const std::pair<quint8, const char *> cases[] = {{0, "1"}, {9, "10"}, {15, "16"}, {255, "256"}};
    for (const auto &[channel, text] : cases)
        EXPECT_EQ(MidiEventDisplay::channelString(event(channel)).toStdString(), text);
}

class MidiActionDisplayTest : public ::testing::Test
{
protected:
    // The engine bridge must be running before scenes can be created or looked up.
    void SetUp() override { test::ensureBridge(); }
    // The current set is process-wide; the test leaves it as it found it.
    void TearDown() override { AppLocalizations::setCurrent(QLocale(m_saved)); }

    // Captured when the fixture is constructed, before the test body changes the language.
    const QString m_saved = AppLocalizations::of().localeName();
};

TEST_F(MidiActionDisplayTest, NamesTheBoundSceneInTheCurrentLanguage)
{
    const Scene intro = test::await(
        Scene::create(QStringLiteral("Intro"), EffectColorScheme::create()));
    // The scene is written so that a lookup by its id finds it.
    test::await(intro.write());
    const MidiAction action = MidiAction_ActivateScene(intro.id());

    AppLocalizations::setCurrent(QLocale(QLocale::English));
    EXPECT_EQ(test::await(MidiActionDisplay::localString(action)), QStringLiteral("Scene Intro"));
    AppLocalizations::setCurrent(QLocale(QLocale::French, QLocale::France));
    // The language is the one current when asked, whenever the scene arrives.
    QFuture<QString> french = MidiActionDisplay::localString(action);
    AppLocalizations::setCurrent(QLocale(QLocale::English));
    EXPECT_EQ(test::await(french), QStringLiteral("Scène Intro"));

    // Once the scene is deleted, describing the action fails with the engine's exception instead
    // of producing text.
    test::await(intro.delete_());
    EXPECT_THROW(test::await(MidiActionDisplay::localString(action)), EngineException);
}

} // namespace
