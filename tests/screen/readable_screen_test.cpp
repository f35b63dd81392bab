/*
 * Opens the application in a window, clicks its way to settings tabs, drop-down menus and dialogs,
 * grabs what the window draws and measures colours with the contrast helpers. The fixture resets
 * the engine and acknowledges the release notes before building the window, then waits for the
 * engine. The waits poll until a widget appears, so the tests need no fixed delays.
 */
#include "app.h"
#include "contrast.h"
#include "l10n/app_localizations.h"
#include "pages/fixtures/add_mapped_device_dialog.h"
#include "pages/settings/settings.h"
#include "platform/platform_services.h"
#include "quor/api/app_releases.h"
#include "quor/api/fixture_device.h"
#include "support/await.h"
#include "support/engine.h"
#include "theme/app_fonts.h"
#include "theme/app_material.h"
#include "theme/app_theme.h"
#include "widgets/app_alert.h"
#include "widgets/app_button.h"
#include "widgets/app_dialog.h"
#include "widgets/app_drop_down.h"
#include "widgets/app_icon.h"
#include "widgets/dialog_buttons.h"
#include "widgets/elided_label.h"
#include "widgets/material_icons.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMainWindow>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// What the application shows on an X server, whose platform colours are light: every text of
// the drop-down menus and dialogs stands out from what is behind it, and a dialog stands out from
// the page it dims.
namespace {

// Minimum ratios checked for text, and for a dialog's edge against the dimmed page.
constexpr double textContrast = 4.5;
constexpr double edgeContrast = 3.0;

// Gives the text of the three widget kinds the tests look for; any other widget gives an empty
// string, so it matches only when the text sought is empty.
QString shownText(const QWidget *widget)
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (const auto *label = qobject_cast<const ElidedLabel *>(widget))
        return label->text();
    return {};
}

// Visible but zero-sized widgets with the same text are skipped.
bool isShown(const QWidget *widget)
{
    return widget->isVisible() && !widget->rect().isEmpty();
}

class ReadableScreen : public ::testing::Test
{
protected:
    // Runs once for the suite, before any App is made.
    static void SetUpTestSuite()
    {
        loadAppFonts();
        test::ensureBridge();
    }

    void SetUp() override
    {
        test::EngineControls::get().reset();
        // The release notes of a new version open over the page once the engine has answered,
        // which under load can be after a test has opened its own dialog or menu.
        test::await(acknowledgeRelease());
        AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
        window = std::make_unique<QMainWindow>();
        // The main window is registered before App is made, and TearDown clears it before the
        // window is destroyed, so nothing holds the pointer to a deleted window.
        PlatformServices::setMainWindow(window.get());
        app = new App;
        window->setCentralWidget(app);
        window->resize(1100, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Every test starts only once App reports the engine ready.
        test::waitUntil([&] { return app->engineReady(); });
    }

    void TearDown() override
    {
        PlatformServices::setMainWindow(nullptr);
        // Destroying the window also deletes App, its central widget; posted events are then
        // delivered so none queued for the deleted widgets runs in the next test.
        window.reset();
        test::deliverPostedEvents();
    }

    // The last shown widget below `root` (the window when null) that shows exactly this text.
    QWidget *waitForText(const QString &text, const QWidget *root = nullptr) const
    {
        QWidget *found = nullptr;
        test::waitUntil([&] {
            const QList<QWidget *> all = (root ? root : window.get())->findChildren<QWidget *>();
            // Walks the children from the end so the last match wins, and stops at the first one
            // found; the list is rebuilt on each poll, so widgets made after the call are seen.
            for (qsizetype i = all.size() - 1; i >= 0 && !found; --i) {
                if (isShown(all[i]) && shownText(all[i]) == text)
                    found = all[i];
            }
            return found != nullptr;
        });
        return found;
    }

    // Polls until some T below root is shown, and gives the last shown one in findChildren's
    // order.
    template<class T>
    T *waitForShown(const QWidget *root) const
    {
        T *found = nullptr;
        test::waitUntil([&] {
            for (T *candidate : root->findChildren<T *>()) {
                if (isShown(candidate))
                    found = candidate;
            }
            return found != nullptr;
        });
        return found;
    }

    static void click(QWidget *widget)
    {
        // Clicks the centre, then delivers posted events so the widget has reacted before the next
        // step.
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        test::deliverPostedEvents();
    }

    Settings *openSettingsTab(const QString &tab)
    {
        // Clicks the entry showing setting(2), waits for the Settings page, then looks for the
        // tab's label only inside that page, so the same text elsewhere isn't clicked.
        click(waitForText(AppLocalizations::of().setting(2)));
        auto *settings = waitForShown<Settings>(window.get());
        click(waitForText(tab, settings));
        return settings;
    }

    // The window of the widget as it is drawn now.
    static QImage screen(QWidget *widget)
    {
        test::deliverPostedEvents();
        // grab() renders the window itself rather than reading the screen, so other windows can't
        // cover it; its coordinates are those of rectInWindow.
        return widget->window()->grab().toImage();
    }

    static QRect rectInWindow(const QWidget *widget)
    {
        return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    }

    // The tabs' labels; Audio and MIDI are the same in both languages, and the last label is
    // chosen here by the current locale.
    static QStringList settingsTabs()
    {
        const AppLocalizations &texts = AppLocalizations::of();
        return {QStringLiteral("Audio"),
                texts.fixture(2),
                texts.device(2),
                QStringLiteral("MIDI"),
                texts.localeName() == u"fr" ? QStringLiteral("À propos") : QStringLiteral("About")};
    }

    // Opens the menu, grabs the window, and requires each entry's most frequent colour to be the
    // base background and its strokes to reach the text ratio; the menu is closed afterwards, so
    // the next drop-down opens its menu alone.
    void expectReadableMenu(AppDropDown *dropDown)
    {
        click(dropDown->button());
        ASSERT_TRUE(dropDown->isMenuOpen());
        const QImage image = screen(dropDown);
        const QList<QAbstractButton *> entries = dropDown->menuEntries();
        ASSERT_FALSE(entries.isEmpty());
        for (qsizetype i = 0; i < entries.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "entry " << i);
            const test::Patch patch = test::patchOf(image, rectInWindow(entries[i]));
            // Names are compared so that a failure prints both colours in hex.
            EXPECT_EQ(patch.background.name(), QColor::fromRgba(AppTheme::baseBackground).name());
            EXPECT_GE(patch.contrast(), textContrast) << qPrintable(patch.foreground.name());
        }
        dropDown->closeMenu();
    }

    std::unique_ptr<QMainWindow> window;
    App *app = nullptr;
};

TEST_F(ReadableScreen, TheInputDeviceMenuIsDarkWithLightEntries)
{
    Settings *settings = openSettingsTab(QStringLiteral("Audio"));
    expectReadableMenu(waitForShown<AppDropDown>(settings));
}

// The kinds of entries the editors' drop-downs show, in a pane below the window's root as the
// pages are: text, a text with a trailing symbol (the colour roles' dots, the fixture chooser's
// minus buttons) and a widget of its own instead of the text (the curve previews).
TEST_F(ReadableScreen, EveryKindOfDropDownMenuIsReadable)
{
    // The three makers build items that differ only in how an entry is drawn, so each drop-down's
    // menu tests one kind.
    const auto text = [](const QString &label) {
        return AppDropDownItem{.value = label, .label = label, .labelWidget = {}, .trailing = {}};
    };
    const auto trailing = [](const QString &label) {
        return AppDropDownItem{.value = label, .label = label, .labelWidget = {}, .trailing = [] {
                                   return new AppIcon(MaterialIcons::remove);
                               }};
    };
    const auto ownWidget = [](const QString &label) {
        return AppDropDownItem{.value = label,
                               .label = label,
                               .labelWidget = [] { return new AppIcon(MaterialIcons::remove, 24); },
                               .trailing = {}};
    };
    const struct
    {
        const char *name;
        std::function<AppDropDownItem(const QString &)> item;
    } kinds[] = {{"text", text}, {"trailing symbol", trailing}, {"own widget", ownWidget}};

    // The drop-downs sit in a pane painted with the base background, inside a plain root widget.
    QMainWindow sheet;
    auto *pane = new QWidget;
    auto *column = new QVBoxLayout(pane);
    auto *root = new QWidget;
    (new QVBoxLayout(root))
        ->addWidget(new AppMaterial(pane, QColor::fromRgba(AppTheme::baseBackground)));
    QList<AppDropDown *> dropDowns;
    for (const auto &kind : kinds) {
        auto *dropDown = new AppDropDown(
            {kind.item(QStringLiteral("Strobe")), kind.item(QStringLiteral("Primary"))});
        // Strobe is selected, so each menu shows a chosen entry and an unchosen one.
        dropDown->setSelection(QStringLiteral("Strobe"));
        column->addWidget(dropDown);
        dropDowns.append(dropDown);
    }
    // The stretch keeps the drop-downs at the top at their natural height.
    column->addStretch();
    sheet.setCentralWidget(root);
    sheet.resize(400, 500);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    // kinds and dropDowns share indexes, so the trace names the kind of each menu.
    for (qsizetype i = 0; i < dropDowns.size(); ++i) {
        SCOPED_TRACE(kinds[i].name);
        expectReadableMenu(dropDowns[i]);
    }
}

TEST_F(ReadableScreen, DialogsStandOutFromTheDimmedPageOnEverySettingsTab)
{
    for (const char *language : {"en", "fr"}) {
        AppLocalizations::setCurrent(QLocale(QString::fromLatin1(language)));
        // settingsTabs is called after the language is switched, so its labels are those of the
        // current language.
        for (const QString &tab : settingsTabs()) {
            SCOPED_TRACE(
                qPrintable(QStringLiteral("%1: %2").arg(QString::fromLatin1(language), tab)));
            Settings *settings = openSettingsTab(tab);
            showAppAlertDialog(settings,
                               createAlertText(QStringLiteral("This cannot be undone.")),
                               QStringLiteral("Delete Fixture?"));
            auto *dialog = waitForShown<AppDialog>(window.get());
            const QRect panel = rectInWindow(dialog);
            const QImage image = screen(dialog);

            // The fill is sampled in a strip inside the left padding: 2 pixels in from the edge,
            // starting below the rounded corner, contentPadding - 4 wide and half the panel tall,
            // so neither the border nor the content falls inside it.
            const QColor fill = test::patchOf(image,
                                              QRect(panel.left() + 2,
                                                    panel.top() + AppDialog::panelRadius,
                                                    AppDialog::contentPadding - 4,
                                                    panel.height() / 2))
                                    .background;
            // The dimmed page is sampled right of the panel, 8 pixels clear of it and stopping 8
            // short of the Settings page's right edge, over the panel's height; a panel right edge
            // at 700 and a page right edge at 1000 give x from 708 with width 284.
            const QColor dimmed
                = test::patchOf(image,
                                QRect(panel.right() + 8,
                                      panel.top(),
                                      rectInWindow(settings).right() - panel.right() - 16,
                                      panel.height()))
                      .background;
            // The pixel on the panel's left border at its vertical middle, where the corner
            // rounding doesn't reach.
            const QColor edge = image.pixelColor(panel.left(), panel.center().y());
            EXPECT_NE(fill.name(), dimmed.name());
            EXPECT_GE(test::contrastRatio(edge, dimmed), edgeContrast)
                << qPrintable(edge.name() + QStringLiteral(" on ") + dimmed.name());
            const QWidget *title = waitForText(QStringLiteral("Delete Fixture?"), dialog);
            EXPECT_GE(test::patchOf(image, rectInWindow(title)).contrast(), textContrast);

            // Closing the dialog before the next tab hides it, so waitForShown can't find it
            // again.
            dialog->closeWith(QVariant());
            test::deliverPostedEvents();
        }
    }
}

TEST_F(ReadableScreen, AddMappedDeviceShowsDeviceNamesAsBodyText)
{
    Settings *settings = openSettingsTab(AppLocalizations::of().fixture(2));
    const FixtureDevice device(QStringLiteral("d1"),
                               QStringLiteral("Desk Strip"),
                               QStringLiteral("Strip"),
                               30,
                               60,
                               1.0,
                               FixtureHealth_Ok(),
                               QString());
    // The callback does nothing, since the dialog is closed without choosing a device.
    showAddMappedDeviceDialog(settings, {device}, [](const QList<FixtureDevice> &) {});
    auto *dialog = waitForShown<AppDialog>(window.get());
    // The name is looked for only within the dialog, so the same text on the page behind it can't
    // match.
    const QWidget *name = waitForText(device.name(), dialog);
    const QImage image = screen(dialog);
    EXPECT_GE(test::patchOf(image, rectInWindow(name)).contrast(), textContrast);
    dialog->closeWith(QVariant());
}

// French labels are longer: the unsaved-changes alert keeps its width and shows every label of
// its buttons whole.
TEST_F(ReadableScreen, AlertButtonsShowTheirWholeLabels)
{
    // French is set before the alert is made, so both labels are French; SetUp picks English again
    // for the next test.
    AppLocalizations::setCurrent(QLocale(QStringLiteral("fr")));
    const AppLocalizations &texts = AppLocalizations::of();
    showAppAlertDialog(
        app,
        createAlertText(QStringLiteral("Les modifications seront perdues.")),
        texts.save(),
        {.primaryAction = AppAlertAction{texts.save(), AppButtonStyle::primary, {}},
         .secondaryAction = AppAlertAction{texts.dontSave(), AppButtonStyle::secondary, {}}});
    auto *dialog = waitForShown<AppDialog>(window.get());
    // Waiting for the secondary label and then delivering events lets the layout settle before any
    // size is read.
    waitForText(texts.dontSave(), dialog);
    test::deliverPostedEvents();
    EXPECT_EQ(dialog->width(), 300);
    const QRect panel = dialog->rect();
    for (AppButton *button : dialog->findChildren<AppButton *>()) {
        SCOPED_TRACE(qPrintable(button->text()));
        // A button at least its preferred width and lying inside the panel shows its whole label.
        EXPECT_GE(button->width(), button->sizeHint().width());
        EXPECT_TRUE(panel.contains(QRect(button->mapTo(dialog, QPoint(0, 0)), button->size())));
    }
    // Every pair is checked both ways, so no two buttons may overlap even when longer labels widen
    // them.
    for (AppButton *button : dialog->findChildren<AppButton *>()) {
        const QRect shown(button->mapTo(dialog, QPoint(0, 0)), button->size());
        for (AppButton *other : dialog->findChildren<AppButton *>()) {
            if (other != button) {
                EXPECT_FALSE(
                    shown.intersects(QRect(other->mapTo(dialog, QPoint(0, 0)), other->size())));
            }
        }
    }
    // Closes the alert so no dialog is left open when TearDown destroys the window.
    dialog->closeWith(QVariant());
}

} // namespace
