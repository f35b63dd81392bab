/*
 * Wraps a QLineEdit (one line) or a QPlainTextEdit (any other maxLines), and passes each user edit
 * through the input formatters and a length limit counted in graphemes. m_lastValue holds the text
 * and selection before the next user edit. handleUserEdit() compares the editor's new value
 * against it, writes back any corrected value through applyValue(), and stores the result.
 * followSelection() moves it along with caret moves that change no text. m_applying is set while
 * applyValue() writes, so the editor's change signals for that write are not taken as user edits.
 */
#include "widgets/app_text_box.h"

#include "theme/app_material.h"
#include "widgets/box_decoration.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTimer>

#include <algorithm>

namespace {

// Length counts user-perceived characters, so a limit never splits one.
int characterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // Each boundary after position 0 ends one grapheme; toNextBoundary() returns -1 past the end,
    // which stops the loop. Example: an e followed by a combining accent is two QChars but one
    // boundary, so the count is 1.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString firstCharacters(const QString &text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int end = 0;
    // Walks at most count grapheme boundaries; if the text has fewer, end stays at the last one
    // reached, so the whole text is kept. A count of 0 gives an empty string.
    for (int i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        end = int(next);
    }
    return text.left(end);
}

AppTextEditValue clampSelection(AppTextEditValue value)
{
    const int length = int(value.text.size());
    value.selectionStart = std::clamp(value.selectionStart, 0, length);
    value.selectionEnd = std::clamp(value.selectionEnd, 0, length);
    return value;
}

// An edit that would pass the limit is cut to it; when the field is already full with no
// selection to replace, the edit is refused.
AppTextEditValue limitLength(const AppTextEditValue &oldValue,
                             const AppTextEditValue &newValue,
                             int maxLength)
{
    if (characterCount(newValue.text) <= maxLength)
        return newValue;
    // Example with a limit of 5: old 'abcde' with the caret at 5 and new 'abcdef' keeps the old
    // value. Old 'abc' with a paste giving 'abcxyz' is cut to 'abcxy', and the selection is
    // clamped to 5. The cut keeps the first graphemes of the whole new text, not only of the
    // inserted part.
    if (characterCount(oldValue.text) == maxLength
        && oldValue.selectionStart == oldValue.selectionEnd)
        return oldValue;
    AppTextEditValue cut = newValue;
    cut.text = firstCharacters(newValue.text, maxLength);
    return clampSelection(cut);
}

void makeTransparent(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    widget->setPalette(palette);
    widget->setAutoFillBackground(false);
}

} // namespace

AppTextBox::AppTextBox(int maxLines, QWidget *parent)
    : QWidget(parent)
    , m_maxLines(maxLines)
{
    const AppThemeData theme = AppMaterial::themeData();
    m_fillColor = theme.inputDecorationTheme.fillColor;
    m_radius = theme.inputDecorationTheme.borderRadius;

    // The hint shares the editor's cell, so that a hint longer than the field wraps and the
    // field grows to show it whole.
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QWidget *editor = nullptr;
    // Any maxLines other than 1, including 0, gives a multi-line editor.
    if (isMultiLine()) {
        m_plainEdit = new QPlainTextEdit(this);
        m_plainEdit->setFrameShape(QFrame::NoFrame);
        m_plainEdit->document()->setDocumentMargin(0);
        m_plainEdit->setTabChangesFocus(true);
        makeTransparent(m_plainEdit->viewport());
        connect(m_plainEdit, &QPlainTextEdit::textChanged, this, [this] {
            // textChanged also fires for setPlainText() in applyValue(), so the flag keeps the
            // field's own writes from looping back as user edits.
            if (!m_applying)
                handleUserEdit();
        });
        connect(m_plainEdit,
                &QPlainTextEdit::cursorPositionChanged,
                this,
                &AppTextBox::followSelection);
        connect(m_plainEdit, &QPlainTextEdit::selectionChanged, this, &AppTextBox::followSelection);
        editor = m_plainEdit;
    } else {
        m_lineEdit = new QLineEdit(this);
        m_lineEdit->setFrame(false);
        m_lineEdit->setTextMargins(0, 0, 0, 0);
        // textEdited fires only for user edits; the hint below follows textChanged, which covers
        // setText() as well.
        connect(m_lineEdit, &QLineEdit::textEdited, this, [this] {
            if (!m_applying)
                handleUserEdit();
        });
        connect(m_lineEdit, &QLineEdit::cursorPositionChanged, this, &AppTextBox::followSelection);
        connect(m_lineEdit, &QLineEdit::selectionChanged, this, &AppTextBox::followSelection);
        connect(m_lineEdit, &QLineEdit::returnPressed, this, [this] {
            m_lineEdit->clearFocus();
            emit submitted(m_lineEdit->text());
        });
        connect(m_lineEdit, &QLineEdit::textChanged, this, &AppTextBox::updateHint);
        editor = m_lineEdit;
    }
    makeTransparent(editor);
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::PlaceholderText, theme.inputDecorationTheme.hintColor);
    editor->setPalette(palette);
    editor->setInputMethodHints(Qt::ImhNoAutoUppercase);
    // The filter reports the editor's focus changes as focusChanged without consuming them.
    editor->installEventFilter(this);
    layout->addWidget(editor, 0, 0, Qt::AlignVCenter);
    setFocusProxy(editor);
    // Runs last: for a multi-line editor it also fixes the height, which needs the final font.
    setTextStyle(theme.textTheme.bodyLarge);
}

// The editor outlives this class's part of the object (QWidget deletes it), and a focused editor
// that goes reports its caret once more: nothing of this class may hear it.
AppTextBox::~AppTextBox()
{
    editor()->disconnect(this);
}

// A line edit draws its own hint on one line and cuts it; this label wraps it instead.
void AppTextBox::addHint()
{
    m_hint = new QLabel(this);
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setWordWrap(true);
    m_hint->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Clicks pass through the label to the editor in the same cell.
    m_hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The line edit's own margins around its text, so that typed text starts where the hint did.
    m_hint->setContentsMargins(2, 1, 2, 1);
    QPalette palette = m_hint->palette();
    palette.setColor(QPalette::WindowText, AppMaterial::themeData().inputDecorationTheme.hintColor);
    m_hint->setPalette(palette);
    m_hint->setFont(m_lineEdit->font());
    m_hint->hide();
    static_cast<QGridLayout *>(layout())->addWidget(m_hint, 0, 0);
}

void AppTextBox::updateHint()
{
    if (m_hint)
        m_hint->setVisible(!m_hint->text().isEmpty() && m_lineEdit->text().isEmpty());
}

QWidget *AppTextBox::editor() const
{
    if (m_lineEdit)
        return m_lineEdit;
    return m_plainEdit;
}

QString AppTextBox::text() const
{
    return m_lineEdit ? m_lineEdit->text() : m_plainEdit->toPlainText();
}

void AppTextBox::setText(const QString &text)
{
    // The caret goes to the end of the new text. No changed signal follows: QLineEdit::setText
    // raises no textEdited, and a plain editor's textChanged is ignored while m_applying is set.
    applyValue({text, int(text.size()), int(text.size())});
    m_lastValue = value();
}

AppTextEditValue AppTextBox::value() const
{
    if (m_lineEdit) {
        if (m_lineEdit->hasSelectedText()) {
            const int start = m_lineEdit->selectionStart();
            const int end = m_lineEdit->selectionEnd();
            // QLineEdit reports start < end; the anchor is whichever end the cursor is not on.
            // Example: selection 2 to 5 with the cursor at 2 gives start 5, end 2.
            return m_lineEdit->cursorPosition() == start ? AppTextEditValue{text(), end, start}
                                                         : AppTextEditValue{text(), start, end};
        }
        const int cursor = m_lineEdit->cursorPosition();
        return {text(), cursor, cursor};
    }
    const QTextCursor cursor = m_plainEdit->textCursor();
    return {text(), cursor.anchor(), cursor.position()};
}

void AppTextBox::setSelection(int start, int end)
{
    AppTextEditValue selection = clampSelection({text(), start, end});
    if (m_lineEdit) {
        // The length, end minus start, is negative when the cursor lies before the anchor.
        m_lineEdit->setSelection(selection.selectionStart,
                                 selection.selectionEnd - selection.selectionStart);
    } else {
        QTextCursor cursor = m_plainEdit->textCursor();
        cursor.setPosition(selection.selectionStart);
        cursor.setPosition(selection.selectionEnd, QTextCursor::KeepAnchor);
        m_plainEdit->setTextCursor(cursor);
    }
    m_lastValue = value();
}

void AppTextBox::selectAll()
{
    setSelection(0, int(text().size()));
}

QString AppTextBox::placeholder() const
{
    if (m_plainEdit)
        return m_plainEdit->placeholderText();
    return m_hint ? m_hint->text() : QString();
}

void AppTextBox::setPlaceholder(const QString &placeholder)
{
    if (m_plainEdit) {
        m_plainEdit->setPlaceholderText(placeholder);
        return;
    }
    // The label is only created for the first non-empty placeholder; an empty one later just
    // clears its text.
    if (!m_hint && !placeholder.isEmpty())
        addHint();
    if (m_hint) {
        m_hint->setText(placeholder);
        updateHint();
    }
}

void AppTextBox::setMaxLength(std::optional<int> maxLength)
{
    m_maxLength = maxLength;
}

void AppTextBox::setInputFormatters(QList<AppTextInputFormatter> formatters)
{
    m_formatters = std::move(formatters);
}

QMargins AppTextBox::contentPadding() const
{
    return layout()->contentsMargins();
}

void AppTextBox::setContentPadding(const QMargins &padding)
{
    layout()->setContentsMargins(padding);
}

void AppTextBox::setUnfilled(bool unfilled)
{
    m_unfilled = unfilled;
    update();
}

void AppTextBox::setAutofocus(bool autofocus)
{
    m_autofocus = autofocus;
}

QFont AppTextBox::textStyle() const
{
    return editor()->font();
}

void AppTextBox::setTextStyle(const QFont &style)
{
    editor()->setFont(style);
    if (m_hint)
        m_hint->setFont(style);
    if (m_plainEdit)
        updateMultiLineHeight();
}

void AppTextBox::updateMultiLineHeight()
{
    const QFontMetrics metrics(m_plainEdit->font());
    const int lines = std::max(1, m_maxLines);
    // Line spacing times the line count, plus 2. Example: spacing 20 with maxLines 3 gives 62;
    // maxLines 0 or below counts as one line.
    m_plainEdit->setFixedHeight(metrics.lineSpacing() * lines + 2);
}

void AppTextBox::handleUserEdit()
{
    const AppTextEditValue previous = m_lastValue;
    const AppTextEditValue proposed = value();
    AppTextEditValue result = proposed;
    for (const AppTextInputFormatter &formatter : std::as_const(m_formatters))
        result = clampSelection(formatter(previous, result));
    if (m_maxLength && *m_maxLength > 0)
        result = limitLength(previous, result, *m_maxLength);
    // Only a changed value is written back, so plain typing leaves the editor's state alone.
    if (result != proposed)
        applyValue(result);
    m_lastValue = result;
    // A refused edit restores the old text and emits nothing.
    if (result.text != previous.text)
        emit changed(result.text);
}

// The length limit judges an edit by the selection it replaced: a caret or a selection the
// user placed since the last edit must count, not the one the field had then.
void AppTextBox::followSelection()
{
    // A caret signal raised by an edit itself already sees the new text and is ignored, so
    // m_lastValue keeps the value before that edit.
    if (!m_applying && text() == m_lastValue.text)
        m_lastValue = value();
}

void AppTextBox::applyValue(const AppTextEditValue &value)
{
    // Set while writing so the editor's textChanged handler skips handleUserEdit and
    // followSelection ignores caret moves.
    m_applying = true;
    if (m_lineEdit) {
        if (m_lineEdit->text() != value.text)
            m_lineEdit->setText(value.text);
    } else if (m_plainEdit->toPlainText() != value.text) {
        m_plainEdit->setPlainText(value.text);
    }
    m_applying = false;
    setSelection(value.selectionStart, value.selectionEnd);
}

void AppTextBox::paintEvent(QPaintEvent *)
{
    // An unfilled field draws no box; only the editor's transparent text shows.
    if (m_unfilled)
        return;
    QPainter painter(this);
    BoxDecoration{.color = m_fillColor, .borderRadius = m_radius}.paint(painter, QRectF(rect()));
}

void AppTextBox::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Autofocus acts on the first show only; later shows after a hide leave focus as it is.
    if (m_shown)
        return;
    m_shown = true;
    if (m_autofocus)
        QTimer::singleShot(0, this, [this] { editor()->setFocus(Qt::OtherFocusReason); });
}

bool AppTextBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == editor()) {
        if (event->type() == QEvent::FocusIn)
            emit focusChanged(true);
        else if (event->type() == QEvent::FocusOut)
            emit focusChanged(false);
    }
    return QWidget::eventFilter(watched, event);
}
