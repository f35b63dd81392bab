#pragma once

#include <QColor>
#include <QFont>
#include <QTextBrowser>

#include <optional>

class QMimeData;
class QPainter;

// How a Markdown view shows its blocks. A heading style left empty keeps the renderer's own look.
struct AppMarkdownStyle final
{
    struct Rule
    {
        int height = 1;
        QColor color;
    };

    QFont paragraph;
    std::optional<QFont> h1;
    std::optional<QFont> h2;
    std::optional<QFont> h3;
    QFont code;
    // The panel behind a code block, and behind a code span without the corners.
    QColor codeBackground;
    qreal codeRadius = 0;
    Rule rule;
    // Text between two pairs of asterisks on one line, outside code, is shown as it is, without
    // the asterisks, in weight 500 and the orange accent colour, in place of Markdown's strong
    // emphasis.
    bool customBold = false;

    // The renderer's own dark look, which the others are built from.
    static AppMarkdownStyle dark();
    // The look of AppMarkdown in pages.
    static AppMarkdownStyle standard();
};

// A scrolling, selectable, read-only Markdown view. Raw HTML is shown as text, images are never
// loaded, and only http and https links open (in the browser). A text is parsed and styled apart
// from the view and handed to it whole.
class AppMarkdown final : public QTextBrowser
{
    Q_OBJECT

public:
    static constexpr QRgb boldColor = 0xFFFF9800;
    static constexpr int boldWeight = 500;
    // Longer texts are shown up to a line end before this many characters.
    static constexpr qsizetype maxTextLength = 64 * 1024;
    // A word, text with no point where a line may break, shows at most this many formats: the
    // rest of it is plain.
    static constexpr int maxFormatsPerWord = 32;
    // A longer word may end a line after every few characters, at an invisible break: Qt lays a
    // line out by measuring the whole word from the line's start, which took seconds for a word
    // of 64 KB, and a word of a few thousand characters came out as one clipped line. The breaks
    // are left out of what is copied or dragged out of the view.
    static constexpr qsizetype maxWordLength = 256;
    static constexpr QChar wordBreak = QChar(0x200B);
    // From the item of one list beyond this many on, the rest of a text is shown as plain text.
    // Qt's Markdown reader takes time in the square of a list's length; with lists at this bound,
    // a text of maxTextLength still builds in a few hundred milliseconds.
    static constexpr int maxListItems = 1000;

    explicit AppMarkdown(const QString &markdown,
                         const AppMarkdownStyle &style = AppMarkdownStyle::standard(),
                         QWidget *parent = nullptr);

    void setMarkdownText(const QString &markdown);

    const AppMarkdownStyle &style() const { return m_style; }

    QVariant loadResource(int type, const QUrl &name) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    // Copying and dragging both take the selection from here.
    QMimeData *createMimeDataFromSelection() const override;

private:
    // Consecutive code blocks share one panel.
    struct CodePanel
    {
        int firstBlock;
        int lastBlock;
    };

    void openLink(const QUrl &url);
    void findDecorations();
    void paintDecorations(QPainter &painter) const;

    AppMarkdownStyle m_style;
    QList<CodePanel> m_codePanels;
    QList<int> m_ruleBlocks;
    // Where the breaks that this view added to long words stand in its document, in order.
    QList<int> m_addedBreaks;
};
