#include "theme/app_fonts.h"
#include "widgets/app_text_box.h"
#include "widgets/hex_color_field.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

// A window holding the field and a second field that takes the focus when the user leaves.
class HexColorFieldTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { loadAppFonts(); }

    void SetUp() override
    {
        m_window = std::make_unique<QWidget>();
        auto *row = new QHBoxLayout(m_window.get());
        m_field = new HexColorField(QColor(0x11, 0x22, 0x33));
        m_field->setFixedWidth(75);
        m_other = new QLineEdit;
        row->addWidget(m_field);
        row->addWidget(m_other);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->activateWindow();
        m_reports = std::make_unique<QSignalSpy>(m_field, &HexColorField::colorChanged);
    }

    QWidget *editor() const { return m_field->textBox()->editor(); }
    void enter() const { editor()->setFocus(Qt::TabFocusReason); }
    void leave() const { m_other->setFocus(Qt::TabFocusReason); }

    QList<QColor> reported() const
    {
        QList<QColor> colors;
        for (const QList<QVariant> &arguments : *m_reports)
            colors.append(arguments.at(0).value<QColor>());
        return colors;
    }

    std::unique_ptr<QWidget> m_window;
    HexColorField *m_field = nullptr;
    QLineEdit *m_other = nullptr;
    std::unique_ptr<QSignalSpy> m_reports;
};

TEST_F(HexColorFieldTest, ShowsTheColourAsSixUpperCaseDigits)
{
    EXPECT_EQ(m_field->text(), QStringLiteral("112233"));
    EXPECT_EQ(m_field->textBox()->maxLength(), 6);
}

TEST_F(HexColorFieldTest, TypedTextIsFilteredAndCompletedWhenTheFieldIsLeft)
{
    const struct
    {
        const char *typed;
        const char *shownWhileTyping;
        const char *shownAfter;
        QRgb reported;
    } cases[] = {
        {"abc", "ABC", "AABBCC", 0xFFAABBCC},
        {"7", "7", "700000", 0xFF700000},
        {"", "", "000000", 0xFF000000},
        {"12", "12", "120000", 0xFF120000},
        {"1234", "1234", "123400", 0xFF123400},
        {"abcde", "ABCDE", "ABCDE0", 0xFFABCDE0},
        {"#g4x5-6", "456", "445566", 0xFF445566},
        {"a1b2c3d4", "A1B2C3", "A1B2C3", 0xFFA1B2C3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        m_reports->clear();
        enter();
        // Focusing selects all, so the typed text replaces the colour.
        QTest::keyClick(editor(), Qt::Key_Backspace);
        QTest::keyClicks(editor(), QString::fromLatin1(c.typed));
        EXPECT_EQ(m_field->text(), QString::fromLatin1(c.shownWhileTyping));
        EXPECT_TRUE(m_reports->isEmpty()) << "nothing is reported while typing";
        leave();
        EXPECT_EQ(m_field->text(), QString::fromLatin1(c.shownAfter));
        EXPECT_EQ(reported(), QList<QColor>{QColor::fromRgba(c.reported)});
    }
}

TEST_F(HexColorFieldTest, FocusingSelectsEverythingSoTypingReplacesTheColour)
{
    enter();
    EXPECT_EQ(m_field->textBox()->value(), (AppTextEditValue{QStringLiteral("112233"), 0, 6}));
    QTest::keyClicks(editor(), QStringLiteral("f"));
    EXPECT_EQ(m_field->text(), QStringLiteral("F"));
}

// The caret is placed by the keys, after focusing selected everything: the refusal must judge
// by where the caret is now, not by the selection the field was entered with.
TEST_F(HexColorFieldTest, AFullFieldRefusesASeventhDigitWhereverTheCaretIs)
{
    for (int caret = 0; caret <= HexColorField::digitCount; ++caret) {
        SCOPED_TRACE(caret);
        enter();
        QTest::keyClick(editor(), Qt::Key_Home);
        for (int i = 0; i < caret; ++i)
            QTest::keyClick(editor(), Qt::Key_Right);
        QTest::keyClicks(editor(), QStringLiteral("7"));
        EXPECT_EQ(m_field->text(), QStringLiteral("112233"));
        EXPECT_EQ(m_field->textBox()->value().selectionEnd, caret);
        leave();
    }

    // A digit selected with the caret's keys is replaced.
    enter();
    QTest::keyClick(editor(), Qt::Key_Home);
    QTest::keyClick(editor(), Qt::Key_Right);
    QTest::keyClick(editor(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClicks(editor(), QStringLiteral("7"));
    EXPECT_EQ(m_field->text(), QStringLiteral("172233"));
}

// A refused character is no edit: typed over the selection focusing made, or beside a caret,
// it leaves the colour and the selection as they were, and leaving reports nothing.
TEST_F(HexColorFieldTest, TypingARefusedCharacterChangesNothing)
{
    const struct
    {
        int caretMoves; // Right presses after focusing; 0 keeps the whole text selected.
        AppTextEditValue shown;
    } selections[] = {
        {0, {QStringLiteral("112233"), 0, 6}},
        {2, {QStringLiteral("112233"), 2, 2}},
    };
    for (const char *refused : {"#", "g", " "}) {
        for (const auto &s : selections) {
            SCOPED_TRACE(std::string(refused) + " after " + std::to_string(s.caretMoves)
                         + " moves");
            m_reports->clear();
            enter();
            if (s.caretMoves)
                QTest::keyClick(editor(), Qt::Key_Home);
            for (int i = 0; i < s.caretMoves; ++i)
                QTest::keyClick(editor(), Qt::Key_Right);
            QTest::keyClicks(editor(), QString::fromLatin1(refused));
            EXPECT_EQ(m_field->textBox()->value(), s.shown);
            leave();
            EXPECT_EQ(m_field->text(), QStringLiteral("112233"));
            EXPECT_TRUE(reported().isEmpty());
        }
    }
}

TEST_F(HexColorFieldTest, PastingKeepsOnlyTheDigits)
{
    QApplication::clipboard()->setText(QStringLiteral("#12ab34"));
    enter();
    QTest::keyClick(editor(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(m_field->text(), QStringLiteral("12AB34"));
    leave();
    EXPECT_EQ(reported(), QList<QColor>{QColor(0x12, 0xAB, 0x34)});
}

// Whoever shows the field already has its colour: passing through it, or entering that colour
// again, is no change to report.
TEST_F(HexColorFieldTest, LeavingWithTheColourItWasGivenReportsNothing)
{
    const struct
    {
        const char *typed;
        const char *shownAfter;
        std::optional<QRgb> reported;
    } cases[] = {
        {nullptr, "112233", std::nullopt},
        {"112233", "112233", std::nullopt},
        {"123", "112233", std::nullopt},
        {"1122", "112200", 0xFF112200},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "nothing typed");
        m_field->setColor(QColor(0x11, 0x22, 0x33));
        m_reports->clear();
        enter();
        if (c.typed)
            QTest::keyClicks(editor(), QString::fromLatin1(c.typed));
        leave();
        EXPECT_EQ(m_field->text(), QString::fromLatin1(c.shownAfter));
        QList<QColor> expected;
        if (c.reported)
            expected.append(QColor::fromRgba(*c.reported));
        EXPECT_EQ(reported(), expected);
    }
}

TEST_F(HexColorFieldTest, EnterEndsTheEditAndReports)
{
    enter();
    QTest::keyClicks(editor(), QStringLiteral("0f0"));
    QTest::keyClick(editor(), Qt::Key_Return);
    EXPECT_FALSE(editor()->hasFocus());
    EXPECT_EQ(m_field->text(), QStringLiteral("00FF00"));
    EXPECT_EQ(reported(), QList<QColor>{QColor(0, 255, 0)});
}

TEST_F(HexColorFieldTest, AnOutsideChangeReplacesTheTextEvenWhileEditing)
{
    enter();
    QTest::keyClicks(editor(), QStringLiteral("ab"));
    // The same colour again leaves the edit alone.
    m_field->setColor(QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(m_field->text(), QStringLiteral("AB"));
    m_field->setColor(QColor(0xFE, 0xDC, 0xBA));
    EXPECT_EQ(m_field->text(), QStringLiteral("FEDCBA"));
    EXPECT_TRUE(editor()->hasFocus());
    // The field then shows its owner's colour: nothing of the user's is left to report.
    leave();
    EXPECT_TRUE(reported().isEmpty());
}

} // namespace
