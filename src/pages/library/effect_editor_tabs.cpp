/*
 * Builds the three-page middle area of the effect editor: a custom tab bar switches a stacked
 * widget between the source editor, a read-only data pane and a Markdown reference. The source
 * editor passes its changes to the owner's callback. An event filter on its text edit takes the
 * save key, so the owner's save runs once per press. The reference is read from a Qt resource on
 * the event loop's next turn, and if it cannot be read a warning is logged and that page stays
 * empty.
 */
#include "pages/library/effect_editor_tabs.h"

#include "core/logging/logger.h"
#include "theme/app_material.h"
#include "widgets/app_markdown.h"
#include "widgets/code_editor/code_editor.h"
#include "widgets/code_editor/code_text_edit.h"

#include <QFile>
#include <QKeyEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const Logger &effectEditorTabsLog()
{
    return Logger::get(QStringLiteral("kelvora.library"));
}

// Text tabs sharing the bar's width, the selected one underlined in the accent colour.
class EffectEditorTabBar final : public QTabBar
{
public:
    static constexpr int tabHeight = 46;
    static constexpr int indicatorHeight = 2;
    static constexpr int labelPadding = 16;

    explicit EffectEditorTabBar(QWidget *parent = nullptr)
        : QTabBar(parent)
    {
        setExpanding(true);
        setDrawBase(false);
        setDocumentMode(true);
        setFont(AppMaterial::themeData().textTheme.bodyLarge);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    // The natural width is the label's advance plus 16 on each side, at a fixed height of 46; for
    // a label 40 pixels wide this gives 72 by 46, and setExpanding then shares any spare bar width
    // among the tabs.
    QSize tabSizeHint(int index) const override
    {
        return {fontMetrics().horizontalAdvance(tabText(index)) + 2 * labelPadding, tabHeight};
    }

    // Equal to the size hint, so a narrow bar never squeezes a tab below its label plus padding.
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }

    // Draws the tabs itself instead of using the style: centred labels only, unselected ones at
    // 70% opacity, and a 2-pixel accent line along the bottom of the selected tab.
    void paintEvent(QPaintEvent *) override
    {
        const AppThemeData theme = AppMaterial::themeData();
        const QColor label = theme.colorScheme.onSurface;
        QColor unselected = label;
        unselected.setAlphaF(0.7);
        QPainter painter(this);
        painter.setFont(font());
        for (int i = 0; i < count(); ++i) {
            const QRect box = tabRect(i);
            const bool selected = i == currentIndex();
            painter.setPen(selected ? label : unselected);
            painter.drawText(box, Qt::AlignCenter, tabText(i));
            if (selected) {
                // bottom() is the last pixel row, so bottom()+1-2 starts the line two rows above
                // the lower edge; for a tab at top 0 with height 46 the line fills rows 44 and 45.
                painter.fillRect(QRect(box.left(),
                                       box.bottom() + 1 - indicatorHeight,
                                       box.width(),
                                       indicatorHeight),
                                 theme.colorScheme.secondary);
            }
        }
    }
};

// Read-only, with no indicators and no wrapping; used for the data pane.
CodeEditor *effectEditorReadOnlyPane(CodeEditingController *controller)
{
    return new CodeEditor(controller,
                          CodeTheme::dark(),
                          {.readOnly = true, .showIndicators = false, .wordWrap = false});
}

} // namespace

QString EffectEditorTabs::builtinFunctionDocsPath()
{
    return QStringLiteral(":/data/js_docs.md");
}

EffectEditorTabs::EffectEditorTabs(CodeEditingController *source,
                                   CodeErrorLines *errorLines,
                                   CodeEditingController *data,
                                   QObject *context,
                                   std::function<void()> onSourceChanged,
                                   std::function<void()> onSaveShortcut,
                                   QWidget *parent)
    : QWidget(parent)
    , m_tabBar(new EffectEditorTabBar)
    , m_pages(new QStackedWidget)
    , m_sourceEditor(new CodeEditor(
          source, CodeTheme::dark(), {.codeErrorLines = errorLines, .showIndicators = true}))
    , m_dataPane(effectEditorReadOnlyPane(data))
    , m_builtinFunctions(new AppMarkdown(QString()))
    , m_onSaveShortcut(std::move(onSaveShortcut))
{
    // The tab names are the same in every language.
    for (const QString &name :
         {QStringLiteral("Code"), QStringLiteral("Data"), QStringLiteral("Builtin Functions")})
        m_tabBar->addTab(name);
    // Pages are added in tab order, so the bar's index maps straight onto the stack: codeTab 0,
    // dataTab 1, builtinFunctionsTab 2.
    m_pages->addWidget(m_sourceEditor);
    m_pages->addWidget(m_dataPane);
    m_pages->addWidget(m_builtinFunctions);
    connect(m_tabBar, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_tabBar);
    column->addWidget(m_pages, 1);

    // The new text is dropped because the owner reads the controller itself; passing context
    // limits the callback to that object's lifetime.
    m_sourceEditor->setOnChanged(
        context,
        [onSourceChanged = std::move(onSourceChanged)](const QString &) { onSourceChanged(); });
    // The filter sits on the inner text edit, since that widget receives the key events.
    m_sourceEditor->textEdit()->installEventFilter(this);
    // The reference is not needed to show the editor: it follows on the next turn.
    QTimer::singleShot(0, this, &EffectEditorTabs::loadBuiltinFunctionDocs);
}

bool EffectEditorTabs::eventFilter(QObject *watched, QEvent *event)
{
    // The source editor's own save shortcut takes the key before File > Save sees it, so one
    // press never saves twice.
    if (watched == m_sourceEditor->textEdit()
        && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)
        && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Save)) {
        // Accepting ShortcutOverride makes Qt deliver the key to the text edit as a key press
        // instead of firing a window shortcut. The KeyPress then runs the owner's save, and
        // returning true for both keeps the key out of the editor.
        event->accept();
        if (event->type() == QEvent::KeyPress)
            m_onSaveShortcut();
        return true;
    }
    // Every other event and watched object goes on to the base handling untouched.
    return QWidget::eventFilter(watched, event);
}

void EffectEditorTabs::loadBuiltinFunctionDocs()
{
    QFile docs(builtinFunctionDocsPath());
    // On failure the reference page keeps the empty text it was built with.
    if (!docs.open(QIODevice::ReadOnly)) {
        effectEditorTabsLog().warning(
            QStringLiteral("The built-in function reference %1 cannot be read: %2")
                .arg(builtinFunctionDocsPath(), docs.errorString()));
        return;
    }
    // The resource is read whole and decoded as UTF-8 before it becomes the page's Markdown.
    m_builtinFunctions->setMarkdownText(QString::fromUtf8(docs.readAll()));
}
