/*
 * Builds a prompt made of a word-wrapped title, a vertically centred text box and a row with
 * Cancel and a submit button. Each change in the box updates m_text, and the submit button is
 * enabled only while m_text is not empty. The button and the box's submitted signal both go
 * through submit(). submit() runs at most once: it calls the callback, logs any std::exception it
 * throws, and then closes the enclosing AppDialog with an empty QVariant. showTextInputDialog
 * creates the widget and passes it to showAppDialog, with a height derived from maxLines.
 */
#include "widgets/text_input_dialog.h"

#include "core/logging/logger.h"
#include "l10n/app_localizations.h"
#include "theme/app_spacer.h"
#include "widgets/app_button.h"
#include "widgets/app_dialog.h"
#include "widgets/app_text_box.h"
#include "widgets/dialog_buttons.h"
#include "widgets/dialog_heading.h"

#include <QVBoxLayout>

namespace {

// The dialog height is maxLines × heightPerLine + fixedHeight: one line gives 1 × 35 + 115 = 150,
// and three lines give 3 × 35 + 115 = 220.
constexpr int heightPerLine = 35;
constexpr int fixedHeight = 115;

} // namespace

TextInputDialog::TextInputDialog(const QString &title,
                                 const QString &submitLabel,
                                 std::function<void(const QString &)> onSubmit,
                                 const TextInputDialogOptions &options,
                                 QWidget *parent)
    : QWidget(parent)
    , m_onSubmit(std::move(onSubmit))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    layout->addWidget(dialogTitle(title, {.wordWrap = true}));

    m_textBox = new AppTextBox(options.maxLines);
    // An unset placeholder becomes an empty QString.
    m_textBox->setPlaceholder(options.placeholder.value_or(QString()));
    m_textBox->setAutofocus(true);
    if (options.inputTextStyle)
        m_textBox->setTextStyle(*options.inputTextStyle);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    // With equal stretches above and below it, the box sits in the middle of the height that the
    // body takes through its stretch factor of 1.
    body->addStretch(1);
    body->addWidget(m_textBox);
    body->addStretch(1);
    layout->addLayout(body, 1);

    const AppLocalizations &texts = AppLocalizations::of(this);
    auto *cancel = new AppButton(texts.cancel(), AppButtonStyle::secondary);
    m_submitButton = new AppButton(submitLabel, AppButtonStyle::primary);
    // The box starts empty, so the button stays disabled until a changed signal brings text that
    // is not empty.
    m_submitButton->setEnabled(false);
    layout->addWidget(
        new DialogButtons({cancel, new AppSpacer(DialogButtons::buttonGap), m_submitButton}));

    // Cancel closes without calling the callback; outside an AppDialog it does nothing.
    connect(cancel, &AppButton::clicked, this, [this] {
        if (AppDialog *dialog = AppDialog::of(this))
            dialog->closeWith(QVariant());
    });
    connect(m_submitButton, &AppButton::clicked, this, &TextInputDialog::submit);
    // m_text follows the box only through this signal, and text() returns it. Blanks count as
    // text.
    connect(m_textBox, &AppTextBox::changed, this, [this](const QString &text) {
        m_text = text;
        m_submitButton->setEnabled(!m_text.isEmpty());
    });
    connect(m_textBox, &AppTextBox::submitted, this, [this] {
        if (!m_text.isEmpty())
            submit();
    });
}

void TextInputDialog::submit()
{
    // The flag is set before the callback runs, so a second click or Enter does nothing, even when
    // the callback threw.
    if (m_submitted || m_text.isEmpty())
        return;
    m_submitted = true;
    if (m_onSubmit) {
        try {
            m_onSubmit(m_text);
        } catch (const std::exception &e) {
            Logger::get(QStringLiteral("kelvora.widgets"))
                .severe(QStringLiteral("Submitting a text failed"), LogError::fromException(e));
        }
    }
    // The dialog closes after the callback returns or its exception is logged.
    if (AppDialog *dialog = AppDialog::of(this))
        dialog->closeWith(QVariant());
}

void showTextInputDialog(QWidget *context,
                         std::function<void(const QString &)> onSubmit,
                         const QString &submitLabel,
                         const QString &title,
                         const TextInputDialogOptions &options)
{
    // The widget is created without a parent and handed to showAppDialog.
    auto *prompt = new TextInputDialog(title, submitLabel, std::move(onSubmit), options);
    showAppDialog(prompt,
                  context,
                  {.width = options.width,
                   .height = double(options.maxLines * heightPerLine + fixedHeight)});
}
