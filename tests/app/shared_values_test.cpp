/*
 * Checks ValueNotifier's change signal, the two shared notifiers, and the text form of
 * SettingsTab. Emissions of valueChanged are counted with QSignalSpy: setting a value equal to the
 * current one must emit nothing, and a change in either direction emits once.
 */
#include "data/edited_scene.h"
#include "data/settings_request.h"
#include "data/value_notifier.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(ValueNotifierTest, NotifiesOnlyWhenTheValueChangesByValue)
{
    ValueNotifier<std::optional<QString>> notifier;
    QSignalSpy changed(&notifier, &ValueNotifierBase::valueChanged);
    // The notifier starts empty, so setting nullopt emits nothing.
    notifier.setValue(std::nullopt);
    EXPECT_EQ(changed.count(), 0);
    notifier.setValue(QStringLiteral("a"));
    // A distinct QString with the same text compares equal, so the count stays at one.
    notifier.setValue(QString(QStringLiteral("a")));
    EXPECT_EQ(changed.count(), 1);
    notifier.setValue(std::nullopt);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(notifier.value(), std::nullopt);
}

TEST(SettingsRequestTest, StartsEmptyAndComparesByTab)
{
    // Each call of settingsRequest() yields the same object, as the spy set up on one call sees
    // the later sets. The test therefore sets it back to empty at the end.
    EXPECT_EQ(settingsRequest().value(), std::nullopt);
    EXPECT_EQ(editedScene().value(), std::nullopt);
    QSignalSpy changed(&settingsRequest(), &ValueNotifierBase::valueChanged);
    settingsRequest().setValue(SettingsRequest(SettingsTab::devices));
    settingsRequest().setValue(SettingsRequest(SettingsTab::devices));
    EXPECT_EQ(changed.count(), 1);
    settingsRequest().setValue(std::nullopt);
    EXPECT_EQ(changed.count(), 2);
}

TEST(SettingsTabTest, TextFormNamesTheTab)
{
    const std::pair<SettingsTab, const char *> cases[] = {
        {SettingsTab::audio, "SettingsTab.audio"},
        {SettingsTab::fixtures, "SettingsTab.fixtures"},
        {SettingsTab::devices, "SettingsTab.devices"},
        {SettingsTab::midi, "SettingsTab.midi"},
        {SettingsTab::about, "SettingsTab.about"},
    };
    // Each tab's text is its enum name after "SettingsTab.".
    for (const auto &[tab, text] : cases)
        EXPECT_EQ(toString(tab), QString::fromLatin1(text));
}

} // namespace
