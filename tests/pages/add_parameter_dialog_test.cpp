/*
 * Tests the add-parameter dialog shown over an exposed, active window. Each kind yields its
 * default parameter under the typed name, and Add is enabled only while the name field holds text.
 * Cancel and a click outside the dialog add nothing, and the texts and sizes are checked in
 * English and French. open shows the dialog and returns its body. Added parameters are collected
 * in `added` through the callback, which tests wait on because the callback arrives
 * asynchronously.
 */
#include "l10n/app_localizations.h"
#include "pages/library/add_parameter_dialog.h"
#include "support/await.h"
#include "support/engine.h"
#include "widgets/app_button.h"
#include "widgets/app_dialog.h"
#include "widgets/app_drop_down.h"
#include "widgets/app_text_box.h"
#include "widgets/elided_label.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// A shown page window to open the dialog over, recording what the dialog adds.
class AddParameterDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::ensureBridge();
        // Engine controls are reset so that each test starts from the same engine state.
        test::EngineControls::get().reset();
        m_window = std::make_unique<QWidget>();
        m_window->resize(800, 500);
        m_window->show();
        // The window must be exposed and active before simulated clicks and focus checks reach it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }

    void TearDown() override
    {
        // Restores English, because the language test switches the process-wide set to French.
        AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
        m_window.reset();
        // Destroying the window can post events, and these are delivered so that they do not leak
        // into the next test.
        test::deliverPostedEvents();
    }

    AddParameterDialog *open()
    {
        showAddParameterDialog(m_window.get(),
                               [this](const EffectParameter &p) { added.append(p); });
        // The dialog's body is looked up as a child of the page window.
        auto *body = m_window->findChild<AddParameterDialog *>();
        EXPECT_TRUE(body);
        test::waitUntil([body] { return body->isVisible(); });
        // The autofocused field takes the focus just after showing.
        QCoreApplication::processEvents();
        return body;
    }

    static void chooseKind(AddParameterDialog *body, int entry)
    {
        // The drop-down is opened first so that its entries can be clicked. Entry indices follow
        // the kind order: 0 Color, 1 Palette, 2 Integer, 3 Float, 4 Boolean.
        QTest::mouseClick(body->typeDropDown()->button(), Qt::LeftButton);
        QTest::mouseClick(body->typeDropDown()->menuEntries().at(entry), Qt::LeftButton);
    }

    QWindow *window() const { return m_window->windowHandle(); }

    QList<EffectParameter> added;

private:
    std::unique_ptr<QWidget> m_window;
};

EffectColor addParameterBlack()
{
    return EffectColor_RgbColor(RgbColor(0, 0, 0));
}

TEST_F(AddParameterDialogTest, EachKindGivesItsDefaultParameterNamedAsTyped)
{
    const struct
    {
        const char *name;
        std::optional<int> entry;
        EffectParameter expected;
    } cases[] = {
        {"untouched kind",
         std::nullopt,
         EffectParameter_Color(QStringLiteral("speed"), addParameterBlack())},
        {"Color", 0, EffectParameter_Color(QStringLiteral("speed"), addParameterBlack())},
        {"Palette", 1, EffectParameter_Palette(QStringLiteral("speed"), {addParameterBlack()})},
        {"Integer", 2, EffectParameter_Integer(QStringLiteral("speed"), 0, 0, 100)},
        {"Float", 3, EffectParameter_Float(QStringLiteral("speed"), 0.0, 0.0, 100.0)},
        {"Boolean", 4, EffectParameter_Boolean(QStringLiteral("speed"), false)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        added.clear();
        AddParameterDialog *body = open();
        // The guarded pointer becomes null once Add has deleted the dialog.
        const QPointer<AppDialog> dialog = AppDialog::of(body);
        QTest::keyClicks(body->nameBox()->editor(), QStringLiteral("speed"));
        if (c.entry)
            chooseKind(body, *c.entry);
        QTest::mouseClick(body->addButton(), Qt::LeftButton);
        // The parameter is delivered asynchronously, so the test waits for it before checking.
        test::waitUntil([&] { return !added.isEmpty(); });
        test::deliverPostedEvents();

        ASSERT_EQ(added.size(), 1);
        EXPECT_EQ(added[0], c.expected) << added[0].toString().toStdString();
        EXPECT_TRUE(dialog.isNull());
    }
}

TEST_F(AddParameterDialogTest, AddNeedsANameAndTakesItExactlyAsTyped)
{
    AddParameterDialog *body = open();
    QWidget *field = body->nameBox()->editor();
    EXPECT_FALSE(body->addButton()->isEnabled());
    QTest::keyClick(field, Qt::Key_A);
    EXPECT_TRUE(body->addButton()->isEnabled());
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_FALSE(body->addButton()->isEnabled());

    // Spaces alone count as a name and are kept exactly as typed.
    QTest::keyClicks(field, QStringLiteral("   "));
    ASSERT_TRUE(body->addButton()->isEnabled());
    chooseKind(body, 4);
    QTest::mouseClick(body->addButton(), Qt::LeftButton);
    test::waitUntil([&] { return !added.isEmpty(); });
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added[0], EffectParameter(EffectParameter_Boolean(QStringLiteral("   "), false)));
}

TEST_F(AddParameterDialogTest, CancelAndAClickOutsideAddNothing)
{
    AddParameterDialog *body = open();
    QTest::keyClicks(body->nameBox()->editor(), QStringLiteral("speed"));
    QPointer<AppDialog> dialog = AppDialog::of(body);
    QTest::mouseClick(body->cancelButton(), Qt::LeftButton);
    test::deliverPostedEvents();
    EXPECT_TRUE(dialog.isNull());

    body = open();
    QTest::keyClicks(body->nameBox()->editor(), QStringLiteral("speed"));
    dialog = AppDialog::of(body);
    // A click at (5, 5) of the page window lands outside the dialog and dismisses it.
    QTest::mouseClick(window(), Qt::LeftButton, {}, QPoint(5, 5));
    test::deliverPostedEvents();
    EXPECT_TRUE(dialog.isNull());

    // Pending replies are flushed first, so a late add from either dismissal would still be
    // caught.
    test::awaitPostedReplies();
    EXPECT_TRUE(added.isEmpty());
}

TEST_F(AddParameterDialogTest, ShowsItsTextsInEnglishAndFrench)
{
    const struct
    {
        const char *language;
        QStringList labels;
        QStringList kinds;
        QString cancel;
        QString add;
    } cases[] = {
        {"en",
         {"Add Parameter", "Name", "Type"},
         {"Color", "Palette", "Integer", "Float", "Boolean"},
         "Cancel",
         "Add"},
        {"fr",
         {"Ajouter un paramètre", "Nom", "Type"},
         {"Couleur", "Palette", "Entier", "Flottant", "Booléen"},
         "Annuler",
         "Ajouter"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        AppLocalizations::setCurrent(QLocale(QString::fromLatin1(c.language)));
        AddParameterDialog *body = open();
        AppDialog *dialog = AppDialog::of(body);
        // The dialog and its two fields keep the same size in both languages.
        EXPECT_EQ(dialog->size(), QSize(300, 190));
        EXPECT_TRUE(body->nameBox()->editor()->hasFocus());
        EXPECT_EQ(body->nameBox()->width(), 150);
        EXPECT_EQ(body->typeDropDown()->width(), 150);

        QStringList labels;
        for (const QLabel *label : body->findChildren<QLabel *>()) {
            // Labels inside the drop-down, such as its shown kind, are skipped so that only the
            // dialog's own labels are compared.
            if (!body->typeDropDown()->isAncestorOf(label))
                labels.append(label->text());
        }
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(body->cancelButton()->text(), c.cancel);
        EXPECT_EQ(body->addButton()->text(), c.add);

        QTest::mouseClick(body->typeDropDown()->button(), Qt::LeftButton);
        QStringList kinds;
        for (const QAbstractButton *entry : body->typeDropDown()->menuEntries())
            kinds.append(entry->findChild<ElidedLabel *>()->text());
        EXPECT_EQ(kinds, c.kinds);
        // The menu and the dialog are closed and their events delivered before the next language
        // opens a new dialog.
        body->typeDropDown()->closeMenu();
        dialog->close();
        test::deliverPostedEvents();
    }
}

} // namespace
