/*
 * Tests that an update feed setting that is absent, or that is not a valid address, is reported by
 * name rather than as a failure. The check covers About's status line and the alerts from both the
 * menu's check and About's check, in English and French, and each alert must offer only Close. For
 * each language the fixture builds a new window with the update stack, waits for the client's
 * quiet start-up check to finish, then triggers each entry point and collects the one alert it
 * opens. The feed setting is written before each build, and the destructor removes it and restores
 * English so later tests start clean.
 */
#include "app_menu.h"
#include "data/updates/app_updates.h"
#include "data/updates/update_client.h"
#include "data/updates/update_settings.h"
#include "data/updates/update_state.h"
#include "l10n/app_localizations.h"
#include "pages/about/version_information.h"
#include "support/await.h"
#include "widgets/app_button.h"
#include "widgets/app_dialog.h"
#include "widgets/updates/app_update_dialog_listener.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// findChildren searches every descendant, so the first match in that order is returned; null when
// no label matches exactly, which callers assert against.
AppButton *buttonLabelled(const QWidget *root, const QString &text)
{
    for (AppButton *button : root->findChildren<AppButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// The shell's update stack in a fresh home, with no update feed configured unless a test names
// one: the real update client and the listener above the menu and the About tab's version page.
class UpdateCheckWithoutFeed : public ::testing::Test
{
protected:
    // The window goes first, taking the widget tree that build parented to it, before the setting
    // and language are reset.
    ~UpdateCheckWithoutFeed() override
    {
        window.reset();
        setFeedSetting(QString());
        AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
    }

    // The setting as the user's settings file holds it; empty leaves it out.
    static void setFeedSetting(const QString &text)
    {
        // Both branches open the same organisation and application scope, so removing the key and
        // setting it act on the same stored value.
        QSettings settings(QStringLiteral("Kelvora"), QStringLiteral("Kelvora"));
        if (text.isEmpty())
            settings.remove(UpdateSettings::feedEndpointKey);
        else
            settings.setValue(UpdateSettings::feedEndpointKey, text);
    }

    // The language is set before any widget is created; assigning window replaces and deletes a
    // window left by an earlier call.
    void build(const char *language)
    {
        AppLocalizations::setCurrent(QLocale(QString::fromLatin1(language)));
        window = std::make_unique<QWidget>();
        window->resize(900, 600);
        about = new VersionInformation;
        menu = new AppMenu(new AppUpdateDialogListener(about));
        updates = new AppUpdates(menu, window.get());
        // The client's start-up ends with its quiet check; a check asked for before would find
        // its answer replaced by the start-up's.
        bool quietCheckStarted = false;
        // Both connections use this local object as their context, so they are dropped when build
        // returns and the lambdas never touch the local flag after it is gone.
        const QObject watching;
        QObject::connect(updates, &AppUpdates::changed, &watching, [&] {
            QObject::connect(updates->client(), &UpdateClient::stateChanged, &watching, [&] {
                // The flag latches: once a checking state has been seen it stays true through the
                // later state changes.
                quietCheckStarted = quietCheckStarted
                    || updates->client()->state().kind() == UpdateState::Kind::checking;
            });
        });
        auto *layout = new QVBoxLayout(window.get());
        layout->addWidget(updates);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Both conditions are needed: the state alone would already read "not checking" before the
        // quiet check has begun.
        test::waitUntil([&] {
            return quietCheckStarted
                && updates->client()->state().kind() != UpdateState::Kind::checking;
        });
    }

    QAction *menuCheck() const
    {
        // Searches only the first menu of the menu bar, matching the current language's label, so
        // the lookup follows whichever language build set.
        for (QAction *action : menu->menuBar()->actions().first()->menu()->actions()) {
            if (action->text() == AppLocalizations::of().checkForUpdates())
                return action;
        }
        return nullptr;
    }

    // The one alert that the check opened.
    AppDialog *waitForAlert() const
    {
        const auto open = [&] {
            // Alerts closed earlier may still be children until their deferred deletion runs;
            // flushing it first keeps them out of the count.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return window->findChildren<AppDialog *>();
        };
        test::waitUntil([&] { return open().size() == 1; });
        return open().first();
    }

    std::unique_ptr<QWidget> window;
    VersionInformation *about = nullptr;
    AppMenu *menu = nullptr;
    AppUpdates *updates = nullptr;
};

// Neither no feed nor a feed setting that names no allowed address is a failure another try
// could mend: About and both checks' alerts name it instead.
TEST_F(UpdateCheckWithoutFeed, EachCheckAndTheStatusSayWhatIsWrongWithTheFeedSetting)
{
    struct Language
    {
        const char *language;
        QString noFeed;
        QString invalidAddress;
        QString failed;
        QString tryAgain;
        QString close;
    };
    // Each row pairs a language code with the texts expected under it: the two feed messages, the
    // generic failure title and retry text that must not appear, and the Close label.
    const Language languages[] = {
        {"en",
         QStringLiteral("No update feed is configured."),
         QStringLiteral("The configured update feed address is not valid."),
         QStringLiteral("Update failed"),
         QStringLiteral("An error occurred. Please try again."),
         QStringLiteral("Close")},
        {"fr",
         QStringLiteral("Aucun flux de mises à jour n'est configuré."),
         QStringLiteral("L'adresse configurée du flux de mises à jour n'est pas valide."),
         QStringLiteral("Échec de la mise à jour"),
         QStringLiteral("Une erreur s'est produite. Veuillez réessayer."),
         QStringLiteral("Fermer")},
    };
    const struct
    {
        const char *what;
        QString setting;
        // A pointer to a Language member; language.*feedSetting.text picks, for a mistyped address
        // under "fr", the French invalidAddress string.
        QString Language::*text;
    } feedSettings[] = {
        {"no feed", QString(), &Language::noFeed},
        {"a mistyped feed address",
         QStringLiteral("htps:/updates example"),
         &Language::invalidAddress},
    };
    const struct
    {
        const char *name;
        std::function<void()> check;
    } entryPoints[] = {
        {"the menu's check",
         [this] {
             QAction *check = menuCheck();
             ASSERT_NE(check, nullptr);
             check->trigger();
         }},
        {"About's check",
         [this] {
             AppButton *check = buttonLabelled(about, QStringLiteral("Check for updates"));
             ASSERT_NE(check, nullptr);
             check->click();
         }},
    };
    // Two feed settings, two languages and two entry points make eight alerts in all; build runs
    // once per language under each feed setting.
    for (const auto &feedSetting : feedSettings) {
        SCOPED_TRACE(feedSetting.what);
        // Written before build, so the stack built next starts with this setting in place.
        setFeedSetting(feedSetting.setting);
        for (const auto &language : languages) {
            SCOPED_TRACE(language.language);
            ASSERT_NO_FATAL_FAILURE(build(language.language));
            // Before any check, About already says why nothing is checked.
            EXPECT_EQ(about->statusText(), language.*feedSetting.text);
            for (const auto &entryPoint : entryPoints) {
                SCOPED_TRACE(entryPoint.name);
                entryPoint.check();
                AppDialog *alert = waitForAlert();
                QStringList texts;
                for (const QLabel *label : alert->findChildren<QLabel *>())
                    texts.append(label->text());
                EXPECT_TRUE(texts.contains(language.*feedSetting.text))
                    << texts.join(u'|').toStdString();
                EXPECT_FALSE(texts.contains(language.failed));
                EXPECT_FALSE(texts.contains(language.tryAgain));
                QStringList buttons;
                for (const AppButton *button : alert->findChildren<AppButton *>())
                    buttons.append(button->text());
                // Exactly one button, so no retry action is offered for a problem that retrying
                // cannot mend.
                EXPECT_EQ(buttons, QStringList{language.close});
                // Closing the alert lets the next entry point's waitForAlert find exactly one
                // dialog again.
                alert->closeWith(QVariant());
                // About's status line.
                EXPECT_EQ(about->statusText(), language.*feedSetting.text);
            }
        }
    }
}

} // namespace
