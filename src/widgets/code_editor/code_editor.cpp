/*
 * Wires a CodeTextEdit to a caller-owned document. The constructor styles the edit from the theme
 * and options, and attach() points the edit and a fresh CodeHighlighter at the document. Cursor
 * moves, selection changes and content changes all restart one DeferredReport, whose firing calls
 * deliver() with the whole text. When the document is destroyed, the edit switches to an empty
 * placeholder; the destructor flushes any waiting report before tearing down. The optional gutter
 * sits inside the edit, and the edit is asked to update its width whenever the block count
 * changes.
 */
#include "widgets/code_editor/code_editor.h"

#include "theme/app_theme.h"
#include "widgets/code_editor/code_editing_controller.h"
#include "widgets/code_editor/code_error_lines.h"
#include "widgets/code_editor/code_gutter.h"
#include "widgets/code_editor/code_highlighter.h"
#include "widgets/code_editor/code_text_edit.h"
#include "widgets/code_editor/error_indicator.h"

#include <QPalette>

QList<CodeLanguage> CodeEditor::languages()
{
    // Each highlighter gets this list; the pointers refer to the grammars' function-local statics,
    // which live until the program ends.
    return {{QStringLiteral("wgsl"), &CodeGrammar::wgsl()},
            {QStringLiteral("glsl"), &CodeGrammar::glsl()},
            {QStringLiteral("javascript"), &CodeGrammar::javascript()}};
}

CodeEditor::CodeEditor(CodeEditingController *controller,
                       const CodeTheme &theme,
                       const Options &options,
                       QWidget *parent)
    : QWidget(parent)
    , m_theme(theme)
    , m_edit(new CodeTextEdit(this))
    , m_report(new DeferredReport(
          options.debounce, [this] { deliver(); }, this))
{
    m_font = AppTheme::fixedWidthFontStyle();
    m_font.setPixelSize(fontPixelSize);
    m_edit->setFont(m_font);
    QPalette palette = m_edit->palette();
    // A theme with no root background gives a transparent one.
    const QColor background = theme.rootBackground.value_or(Qt::transparent);
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Text, theme.rootText);
    m_edit->setPalette(palette);
    // The gutter lies outside the edit's viewport: the editor's own surface is behind it.
    QPalette surface = this->palette();
    surface.setColor(QPalette::Window, background);
    setPalette(surface);
    setAutoFillBackground(true);
    m_edit->setFrameShape(QFrame::NoFrame);
    m_edit->setReadOnly(options.readOnly);
    m_edit->setLineWrapMode(options.wordWrap.value_or(true) ? QPlainTextEdit::WidgetWidth
                                                            : QPlainTextEdit::NoWrap);
    connect(m_edit, &QPlainTextEdit::cursorPositionChanged, m_report, &DeferredReport::restart);
    connect(m_edit, &QPlainTextEdit::selectionChanged, m_report, &DeferredReport::restart);

    // attach() hands the document `m_font`, so the font must be set up above first.
    attach(controller);
    if (options.showIndicators) {
        m_gutter = new CodeGutter(m_edit, options.codeErrorLines, theme.rootText, m_edit);
        m_gutter->setFont(m_font);
        m_edit->setGutter(m_gutter);
        // Going from 99 to 100 blocks adds a digit to the line numbers, so the gutter may need to
        // widen.
        connect(m_edit, &QPlainTextEdit::blockCountChanged, m_gutter, [this] {
            m_edit->updateGutterWidth();
        });
    }
}

CodeEditor::~CodeEditor()
{
    // The flush comes while the controller and edit are still intact, so deliver() still reads the
    // current text.
    m_report->flush();
    // Removing the colours and tearing down the edit change the document and the cursor; none
    // of that is a change to report.
    delete std::exchange(m_report, nullptr);
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    delete std::exchange(m_highlighter, nullptr);
}

void CodeEditor::setOnChanged(QObject *context, OnChanged onChanged)
{
    m_onChanged = OwnerCallback<void(const QString &)>(context, std::move(onChanged));
}

void CodeEditor::setController(CodeEditingController *controller)
{
    // Attaching the same document again would only rebuild its highlighter.
    if (controller == m_controller)
        return;
    attach(controller);
    if (m_gutter)
        m_gutter->errorIndicator()->setController(controller);
}

void CodeEditor::setCodeErrorLines(CodeErrorLines *codeErrorLines)
{
    if (m_gutter)
        m_gutter->errorIndicator()->setCodeErrorLines(codeErrorLines);
}

void CodeEditor::attach(CodeEditingController *controller)
{
    // Both the editor's and the report's connections to the old document are cut, so its later
    // edits no longer restart the report and its destruction no longer swaps in a placeholder.
    if (m_controller) {
        disconnect(m_controller, nullptr, this, nullptr);
        disconnect(m_controller, nullptr, m_report, nullptr);
    }
    // The old highlighter goes before the new one is made, so only one colours the document at a
    // time.
    delete std::exchange(m_highlighter, nullptr);
    m_controller = controller;
    controller->setDefaultFont(m_font);
    m_edit->setDocument(controller);
    m_highlighter = new CodeHighlighter(controller, m_theme, languages());
    m_highlighter->setParent(this);
    connect(controller, &QTextDocument::contentsChanged, m_report, &DeferredReport::restart);
    connect(controller, &QObject::destroyed, this, &CodeEditor::onControllerDestroyed);
}

void CodeEditor::onControllerDestroyed()
{
    // The edit must not keep a document that is going away; it shows an empty one instead.
    delete std::exchange(m_highlighter, nullptr);
    // The placeholder is owned by the edit.
    m_edit->setDocument(new CodeEditingController(QString(), m_edit));
}

void CodeEditor::deliver()
{
    // After the controller is destroyed, the pointer is null and nothing is delivered.
    if (m_controller)
        m_onChanged(m_controller->toPlainText());
}

void CodeEditor::resizeEvent(QResizeEvent *)
{
    // The edit fills the editor; the gutter lives inside the edit.
    m_edit->setGeometry(rect());
}
