#pragma once

#include <QFont>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class AppButton;
class AppTextBox;

struct TextInputDialogOptions final
{
    std::optional<QString> placeholder = std::nullopt;
    int maxLines = 1;
    double width = 300;
    std::optional<QFont> inputTextStyle = std::nullopt;
};

// The body of a prompt for one text: the title, an empty field that has the focus when the
// dialog opens, Cancel and the submit button, which is enabled while the text is not empty
// (blanks count; nothing is trimmed). Submitting, by the button or Enter in a one-line field,
// calls the callback once with the text exactly as typed, without waiting for it, and closes
// the dialog.
class TextInputDialog final : public QWidget
{
    Q_OBJECT

public:
    TextInputDialog(const QString &title,
                    const QString &submitLabel,
                    std::function<void(const QString &)> onSubmit,
                    const TextInputDialogOptions &options = {},
                    QWidget *parent = nullptr);

    QString text() const { return m_text; }
    AppTextBox *textBox() const { return m_textBox; }
    AppButton *submitButton() const { return m_submitButton; }

private:
    void submit();

    std::function<void(const QString &)> m_onSubmit;
    QString m_text;
    AppTextBox *m_textBox = nullptr;
    AppButton *m_submitButton = nullptr;
    bool m_submitted = false;
};

// Opens a TextInputDialog `width` wide and maxLines × 35 + 115 high, and returns at once; the
// text reaches the caller only through `onSubmit`.
void showTextInputDialog(QWidget *context,
                         std::function<void(const QString &)> onSubmit,
                         const QString &submitLabel,
                         const QString &title,
                         const TextInputDialogOptions &options = {});
