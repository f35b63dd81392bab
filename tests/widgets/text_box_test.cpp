/*
 * Tests AppTextBox through a real widget that is shown on screen. The fixture owns one box at a
 * time. It sizes the box to 200 wide by its hinted height, shows it and focuses it, so that
 * simulated keys reach the editor and focus changes can be seen. The tests cover the length limit,
 * the choice between a one-line and a multi-line editor, Enter handling, the formatter chain on
 * typing and pasting, that setText raises no changed signal, and autofocus on first show. Keys go
 * to box->editor(), the inner Qt editor that the tests cast to QLineEdit or QPlainTextEdit.
 */
#include "theme/app_fonts.h"
#include "widgets/app_text_box.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class TextBoxTest : public ::testing::Test
{
protected:
    // Fonts are loaded once for the whole suite, not once per test.
    static void SetUpTestSuite() { loadAppFonts(); }

    AppTextBox *show(std::unique_ptr<AppTextBox> box)
    {
        // Assigning a new box destroys any box shown earlier in the same test, which the loop over
        // line counts relies on.
        m_box = std::move(box);
        m_box->resize(200, m_box->sizeHint().height());
        m_box->show();
        // This helper returns a value, so it uses EXPECT here; gtest's ASSERT macros only work in
        // functions that return void.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_box.get()));
        // The window is activated and focused so that focus events, such as a one-line box giving
        // up focus on Enter, are delivered and recorded.
        m_box->activateWindow();
        m_box->setFocus();
        return m_box.get();
    }

    std::unique_ptr<AppTextBox> m_box;
};

// The hex colour field's filters: hexadecimal digits only, then upper case.
QList<AppTextInputFormatter> hexFormatters()
{
    const AppTextInputFormatter allowHex = [](const AppTextEditValue &,
                                              const AppTextEditValue &value) {
        static const QRegularExpression notHex(QStringLiteral("[^0-9a-fA-F]"));
        AppTextEditValue filtered = value;
        // The cursor moves left by the number of rejected characters before it. For example,
        // pasting "#12ab34ff" with the cursor at 9 removes the single "#" and leaves "12ab34ff"
        // with the cursor at 8.
        const int removedBeforeCursor = int(value.text.left(value.selectionEnd).count(notHex));
        filtered.text = QString(value.text).remove(notHex);
        // Any selected range collapses to a caret at the adjusted position.
        filtered.selectionStart = filtered.selectionEnd = value.selectionEnd - removedBeforeCursor;
        return filtered;
    };
    const AppTextInputFormatter upper = [](const AppTextEditValue &, const AppTextEditValue &value) {
        AppTextEditValue upperCased = value;
        upperCased.text = value.text.toUpper();
        return upperCased;
    };
    return {allowHex, upper};
}

TEST_F(TextBoxTest, MaxLengthRefusesExtraCharactersWithoutACounter)
{
    auto *box = show(std::make_unique<AppTextBox>());
    box->setMaxLength(6);
    QSignalSpy changed(box, &AppTextBox::changed);
    // Eight keys are sent and six are accepted: each accepted key raises changed once and the two
    // refused keys raise nothing.
    QTest::keyClicks(box->editor(), QStringLiteral("abcdefgh"));
    EXPECT_EQ(box->text(), QStringLiteral("abcdef"));
    EXPECT_EQ(changed.count(), 6);
    // Having no QLabel child shows that no character counter was created.
    EXPECT_TRUE(box->findChildren<QLabel *>().isEmpty());
}

TEST_F(TextBoxTest, OneLineSubmitsOnEnterAndOtherLineCountsTakeNewLines)
{
    // A value of 1 should give a QLineEdit, while 2 and 5 should give a QPlainTextEdit.
    for (const int maxLines : {1, 2, 5}) {
        SCOPED_TRACE(maxLines);
        auto *box = show(std::make_unique<AppTextBox>(maxLines));
        EXPECT_EQ(box->isMultiLine(), maxLines != 1);
        EXPECT_EQ(qobject_cast<QLineEdit *>(box->editor()) != nullptr, maxLines == 1);
        EXPECT_EQ(qobject_cast<QPlainTextEdit *>(box->editor()) != nullptr, maxLines != 1);

        QSignalSpy submitted(box, &AppTextBox::submitted);
        QSignalSpy focus(box, &AppTextBox::focusChanged);
        QTest::keyClicks(box->editor(), QStringLiteral("ab"));
        QTest::keyClick(box->editor(), Qt::Key_Return);
        if (maxLines == 1) {
            ASSERT_EQ(submitted.count(), 1);
            // The submitted signal carries the box's text as its first argument.
            EXPECT_EQ(submitted[0][0].toString(), QStringLiteral("ab"));
            // The field gave up focus before reporting the submission.
            ASSERT_FALSE(focus.isEmpty());
            EXPECT_FALSE(focus.last()[0].toBool());
        } else {
            EXPECT_EQ(submitted.count(), 0);
            // In a multi-line box, Enter inserts a newline instead of submitting.
            EXPECT_EQ(box->text(), QStringLiteral("ab\n"));
        }
    }
}

TEST_F(TextBoxTest, FormattersRunOnEveryEditThenTheLengthLimit)
{
    auto *box = show(std::make_unique<AppTextBox>());
    box->setMaxLength(6);
    box->setInputFormatters(hexFormatters());
    QSignalSpy changed(box, &AppTextBox::changed);

    QTest::keyClicks(box->editor(), QStringLiteral("#1g2a"));
    // Key by key, the text becomes "", "1", "1", "12", then "12A", with the last "a" upper-cased
    // by the second formatter.
    EXPECT_EQ(box->text(), QStringLiteral("12A"));
    // "#" and "g" changed nothing and so reported nothing.
    EXPECT_EQ(changed.count(), 3);

    // Clearing with setText raises no changed signal, so the count below is unaffected.
    box->setText(QString());
    QApplication::clipboard()->setText(QStringLiteral("#12ab34ff"));
    // Pasted text passes through the same chain as typing: "12ab34ff" becomes "12AB34FF", and the
    // limit then cuts it to "12AB34" with the cursor at 6.
    static_cast<QLineEdit *>(box->editor())->paste();
    EXPECT_EQ(box->text(), QStringLiteral("12AB34"));
    EXPECT_EQ(changed.last()[0].toString(), QStringLiteral("12AB34"));
    EXPECT_EQ(box->value().selectionEnd, 6);
}

TEST_F(TextBoxTest, SetTextReportsNothing)
{
    auto *box = show(std::make_unique<AppTextBox>(3));
    QSignalSpy changed(box, &AppTextBox::changed);
    box->setText(QStringLiteral("from the owner"));
    EXPECT_EQ(box->text(), QStringLiteral("from the owner"));
    EXPECT_EQ(changed.count(), 0);
    QTest::keyClicks(box->editor(), QStringLiteral("!"));
    ASSERT_EQ(changed.count(), 1);
    // The typed "!" lands after the owner's text, so the cursor sits at the end after setText.
    EXPECT_EQ(changed[0][0].toString(), QStringLiteral("from the owner!"));
}

TEST_F(TextBoxTest, AutofocusTakesFocusWhenFirstShown)
{
    QWidget window;
    auto *other = new QLineEdit(&window);
    auto *box = new AppTextBox(1, &window);
    // Moving the box to y 40 keeps it clear of the other line edit at the window's top-left.
    box->move(0, 40);
    box->setAutofocus(true);
    QSignalSpy focus(box, &AppTextBox::focusChanged);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    // Focus arrives only after the window is activated, so the test polls for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }));
    EXPECT_FALSE(other->hasFocus());
    ASSERT_FALSE(focus.isEmpty());
    EXPECT_TRUE(focus.last()[0].toBool());
}

} // namespace
