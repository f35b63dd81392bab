#include "widgets/app_markdown.h"

#include "core/logging/logger.h"
#include "platform/platform_services.h"
#include "theme/app_fonts.h"
#include "theme/app_material.h"
#include "widgets/markdown_mime_data.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>

namespace {

// Space inside a code block's panel around its text, and outside it to the blocks around it.
constexpr int codePadding = 8;
constexpr int codeGap = 8;

// Marks a block that AppMarkdown draws as a rule, in place of the renderer's own line.
constexpr int ruleProperty = QTextFormat::UserProperty + 1;

// Private-use characters that cannot come from the parser's own output.
constexpr QChar boldStart(0xE000);
constexpr QChar boldEnd(0xE001);

const QRegularExpression &boldPattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\*(.*?)\\*\\*"));
    return pattern;
}

bool isAsciiPunctuation(QChar c)
{
    static const QString punctuation = QStringLiteral("!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~");
    return punctuation.contains(c);
}

// Every ASCII punctuation character escaped, so that the parser shows the run as it is.
QString escaped(QStringView text)
{
    QString out;
    out.reserve(text.size() * 2);
    for (QChar c : text) {
        if (isAsciiPunctuation(c))
            out.append(QLatin1Char('\\'));
        out.append(c);
    }
    return out;
}

// Inside code the parser keeps escapes as they are; this undoes escaped().
QString unescaped(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\\') && i + 1 < text.size() && isAsciiPunctuation(text[i + 1]))
            ++i;
        out.append(text[i]);
    }
    return out;
}

bool isCodeBlock(const QTextBlock &block)
{
    const QTextBlockFormat format = block.blockFormat();
    return format.hasProperty(QTextFormat::BlockCodeFence)
        || format.hasProperty(QTextFormat::BlockCodeLanguage);
}

bool isRule(const QTextBlock &block)
{
    return block.blockFormat().hasProperty(ruleProperty);
}

bool isCode(const QTextBlock &block, const QTextCharFormat &format)
{
    return format.fontFixedPitch() || isCodeBlock(block);
}

// The style's font with the emphasis of the text it replaces kept.
QFont styledFont(const QFont &style, const QTextCharFormat &format)
{
    QFont font = style;
    font.setItalic(format.fontItalic());
    font.setUnderline(format.fontUnderline());
    font.setStrikeOut(format.fontStrikeOut());
    if (format.hasProperty(QTextFormat::FontWeight) && format.fontWeight() > font.weight())
        font.setWeight(QFont::Weight(format.fontWeight()));
    return font;
}

// The style's font for the text of a block, or none where the renderer's own look stays.
std::optional<QFont> blockFont(const QTextBlock &block, const AppMarkdownStyle &style)
{
    switch (block.blockFormat().headingLevel()) {
    case 0:
        return style.paragraph;
    case 1:
        return style.h1;
    case 2:
        return style.h2;
    case 3:
        return style.h3;
    default:
        return std::nullopt;
    }
}

// A parsed format of a block's text in the style, or none where it stays as parsed.
std::optional<QTextCharFormat>
styledFormat(const QTextBlock &block, QTextCharFormat format, const AppMarkdownStyle &style)
{
    if (isCode(block, format)) {
        format.setFont(styledFont(style.code, format));
        format.setFontFixedPitch(true);
        // A code block's panel is painted whole; a code span gets its own background.
        if (isCodeBlock(block))
            format.clearBackground();
        else
            format.setBackground(style.codeBackground);
        return format;
    }
    const std::optional<QFont> font = blockFont(block, style);
    if (!font)
        return std::nullopt;
    format.setFont(styledFont(*font, format));
    format.clearProperty(QTextFormat::FontSizeAdjustment);
    return format;
}

// The text up to maxTextLength characters, followed by an ellipsis where it is longer: styling
// and laying out take time along the text's length, on the UI thread. The cut falls at the end of
// a line when one is near.
QString capped(const QString &markdown)
{
    constexpr qsizetype limit = AppMarkdown::maxTextLength;
    if (markdown.size() <= limit)
        return markdown;
    qsizetype end = markdown.lastIndexOf(u'\n', limit);
    if (end < limit / 2) {
        end = limit;
        if (markdown[end - 1].isHighSurrogate())
            --end;
    }
    Logger::get(QStringLiteral("kelvora.widgets"))
        .warning(
            QStringLiteral("Only the first %1 of the %2 characters of a Markdown text are shown")
                .arg(end)
                .arg(markdown.size()));
    return markdown.left(end) + QStringLiteral("\n\n…");
}

// Each custom bold run as marked, escaped text that survives the Markdown parser;
// collectBoldRuns() turns the marks into styled spans afterwards.
QString markBoldRuns(const QString &markdown)
{
    QString out;
    out.reserve(markdown.size());
    qsizetype last = 0;
    auto it = boldPattern().globalMatch(markdown);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        out.append(QStringView(markdown).mid(last, match.capturedStart() - last));
        out.append(boldStart);
        out.append(escaped(match.capturedView(1)));
        out.append(boldEnd);
        last = match.capturedEnd();
    }
    out.append(QStringView(markdown).mid(last));
    return out;
}

// A stretch of the document and the format it takes. Setting a format can merge and split the
// document's fragments, which would leave a walk over them on fragments that no longer exist:
// the walks only collect these, the edits follow.
struct CharEdit
{
    int start;
    int end;
    QTextCharFormat format;
};

void applyCharEdits(QTextCursor &cursor, const QList<CharEdit> &edits)
{
    for (const CharEdit &edit : edits) {
        cursor.setPosition(edit.start);
        cursor.setPosition(edit.end, QTextCursor::KeepAnchor);
        cursor.setCharFormat(edit.format);
    }
}

// The style's fonts for paragraphs, headings and code, room around code blocks for their panel,
// and rules marked to be painted by the view.
void applyStyle(QTextDocument &doc, const AppMarkdownStyle &style)
{
    struct BlockEdit
    {
        int position;
        QTextBlockFormat format;
    };
    QList<CharEdit> charEdits;
    QList<BlockEdit> blockEdits;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat blockFormat = block.blockFormat();
        for (auto fragmentIt = block.begin(); !fragmentIt.atEnd(); ++fragmentIt) {
            const QTextFragment fragment = fragmentIt.fragment();
            if (const auto format = styledFormat(block, fragment.charFormat(), style)) {
                charEdits.append(
                    {fragment.position(), fragment.position() + fragment.length(), *format});
            }
        }
        if (isCodeBlock(block)) {
            QTextBlockFormat codeBlock = block.blockFormat();
            codeBlock.clearBackground();
            codeBlock.setLeftMargin(codePadding);
            codeBlock.setRightMargin(codePadding);
            if (!isCodeBlock(block.previous()))
                codeBlock.setTopMargin(codeGap + codePadding);
            if (!isCodeBlock(block.next()))
                codeBlock.setBottomMargin(codeGap + codePadding);
            blockEdits.append({block.position(), codeBlock});
        } else if (blockFormat.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
            QTextBlockFormat rule = blockFormat;
            rule.clearProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
            rule.setProperty(ruleProperty, true);
            blockEdits.append({block.position(), rule});
        }
    }

    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    applyCharEdits(cursor, charEdits);
    for (const BlockEdit &edit : std::as_const(blockEdits)) {
        cursor.setPosition(edit.position);
        cursor.setBlockFormat(edit.format);
    }
    cursor.endEditBlock();
}

// A stretch of the document and what replaces it.
struct Replacement
{
    int start;
    int end;
    QString text;
    QTextCharFormat format;
};

// Makes the replacements that `collect` finds in each block, in one pass over the text, and
// returns them in the text's order.
template<typename Collect>
QList<Replacement> replaceInBlocks(QTextDocument &doc, Collect collect)
{
    QList<Replacement> replacements;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        collect(block, replacements);
    // From the end, so that each replacement leaves the positions before it as they were.
    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    for (auto it = replacements.crbegin(); it != replacements.crend(); ++it) {
        cursor.setPosition(it->start);
        cursor.setPosition(it->end, QTextCursor::KeepAnchor);
        cursor.insertText(it->text, it->format);
    }
    cursor.endEditBlock();
    return replacements;
}

// The formats of a block's text, asked for at offsets that only grow.
class FormatsAlong
{
public:
    explicit FormatsAlong(const QTextBlock &block)
        : m_position(block.position())
        , m_fragment(block.begin())
    {
        advance();
    }

    QTextCharFormat at(qsizetype offset)
    {
        while (m_end <= m_position + int(offset)) {
            ++m_fragment;
            advance();
        }
        return m_format;
    }

private:
    // A fragment is made of all the document's pieces in one format side by side, which it counts
    // again each time it is asked for its length: that is asked once.
    void advance()
    {
        const QTextFragment fragment = m_fragment.fragment();
        m_end = fragment.position() + fragment.length();
        m_format = fragment.charFormat();
    }

    int m_position;
    QTextBlock::iterator m_fragment;
    int m_end = 0;
    QTextCharFormat m_format;
};

// The replacements that show each image of a block as its alternative text, in the text's format.
// Images are never loaded, and each drawn as the placeholder of a missing one cost a text of many
// of them seconds to show.
void collectImages(const QTextBlock &block, QList<Replacement> &replacements)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.charFormat().isImageFormat())
            continue;
        QTextCharFormat text = fragment.charFormat();
        const QString alternative = text.stringProperty(QTextFormat::ImageAltText);
        for (const int image : {QTextFormat::ObjectType,
                                QTextFormat::ImageName,
                                QTextFormat::ImageTitle,
                                QTextFormat::ImageAltText})
            text.clearProperty(image);
        // Equal images side by side share a fragment.
        replacements.append({fragment.position(),
                             fragment.position() + fragment.length(),
                             alternative.repeated(fragment.length()),
                             text});
    }
}

// The replacements that turn the marks of one block into custom bold runs, in the block's order.
// A start mark pairs with the next end mark in the block; a mark without a partner (a code span
// that ends inside the run moved it) shows the asterisks again.
void collectBoldRuns(const QTextBlock &block, QList<Replacement> &replacements)
{
    const QString text = block.text();
    qsizetype end = text.indexOf(boldEnd);
    if (end < 0 && !text.contains(boldStart))
        return;
    FormatsAlong formats(block);
    const auto asterisks = [&](qsizetype offset) {
        const int position = block.position() + int(offset);
        replacements.append({position, position + 1, QStringLiteral("**"), formats.at(offset)});
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == boldEnd) {
            asterisks(i);
            continue;
        }
        if (text[i] != boldStart)
            continue;
        if (end >= 0 && end < i)
            end = text.indexOf(boldEnd, i);
        if (end < 0) {
            asterisks(i);
            continue;
        }
        const QTextCharFormat format = formats.at(i);
        const QStringView inner = QStringView(text).sliced(i + 1, end - i - 1);
        const int start = block.position() + int(i);
        const int stop = block.position() + int(end) + 1;
        if (isCode(block, format)) {
            replacements.append({start,
                                 stop,
                                 QStringLiteral("**") + unescaped(inner) + QStringLiteral("**"),
                                 format});
        } else {
            QTextCharFormat bold = format;
            bold.setFontWeight(AppMarkdown::boldWeight);
            bold.setForeground(QColor::fromRgba(AppMarkdown::boldColor));
            replacements.append({start, stop, inner.toString(), bold});
        }
        i = end;
    }
}

// A stretch of text from one point where a line may break to the next.
struct Word
{
    qsizetype start;
    qsizetype end;
};

QList<Word> words(const QString &text)
{
    QList<Word> words;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype start = 0;
    for (qsizetype end = breaks.toNextBoundary(); end >= 0; end = breaks.toNextBoundary()) {
        words.append({start, end});
        start = end;
    }
    return words;
}

// The offsets in a block's text where one format gives way to another.
QList<int> formatChanges(const QTextBlock &block)
{
    QList<int> changes;
    int previous = -1;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (previous >= 0 && fragment.charFormatIndex() != previous)
            changes.append(fragment.position() - block.position());
        previous = fragment.charFormatIndex();
    }
    return changes;
}

// The rest of each word of the block beyond its first maxFormatsPerWord - 1 formats, in the
// block's plain format.
void collectCrowdedWords(const QTextBlock &block,
                         const AppMarkdownStyle &style,
                         QList<CharEdit> &edits)
{
    constexpr int limit = AppMarkdown::maxFormatsPerWord;
    const QList<int> changes = formatChanges(block);
    if (changes.size() < limit)
        return;
    const QTextCharFormat plain
        = styledFormat(block, block.charFormat(), style).value_or(block.charFormat());
    qsizetype firstChange = 0;
    for (const Word &word : words(block.text())) {
        while (firstChange < changes.size() && changes[firstChange] <= word.start)
            ++firstChange;
        // The word starts in one format and takes another at each change inside it.
        const qsizetype beyondLimit = firstChange + limit - 1;
        if (beyondLimit < changes.size() && changes[beyondLimit] < word.end) {
            edits.append({block.position() + changes[beyondLimit - 1],
                          block.position() + int(word.end),
                          plain});
        }
    }
}

// Shows plain the rest of every word crowded with formats. Qt lays a line out by measuring, from
// its start, the whole word up to the next point where the line may break, one format at a time:
// in a paragraph of one-character spans with no such point, every line measured thousands of
// formats, and a text of 64 KB took seconds to show and to resize.
void plainCrowdedWords(QTextDocument &doc, const AppMarkdownStyle &style)
{
    QList<CharEdit> edits;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        collectCrowdedWords(block, style, edits);
    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    applyCharEdits(cursor, edits);
    cursor.endEditBlock();
}

// The points that let a line end inside each word of the block longer than maxWordLength: one
// after every few characters, between two graphemes.
void collectLongWords(const QTextBlock &block, QList<Replacement> &replacements)
{
    constexpr qsizetype pieceLength = 16;
    const QString text = block.text();
    // A code block's lines never wrap but scroll: breaks would only end up in code copied out.
    if (text.size() <= AppMarkdown::maxWordLength || block.blockFormat().nonBreakableLines())
        return;
    FormatsAlong formats(block);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    for (const Word &word : words(text)) {
        if (word.end - word.start <= AppMarkdown::maxWordLength)
            continue;
        graphemes.setPosition(word.start);
        qsizetype pieceStart = word.start;
        for (qsizetype at = graphemes.toNextBoundary(); at >= 0 && at < word.end;
             at = graphemes.toNextBoundary()) {
            if (at - pieceStart < pieceLength)
                continue;
            const int position = block.position() + int(at);
            replacements.append(
                {position, position, QString(AppMarkdown::wordBreak), formats.at(at)});
            pieceStart = at;
        }
    }
}

// Where single characters inserted in the text's order stand once they are all in: each is moved
// on by those before it.
QList<int> insertedPositions(const QList<Replacement> &insertions)
{
    QList<int> positions;
    positions.reserve(insertions.size());
    for (qsizetype i = 0; i < insertions.size(); ++i)
        positions.append(insertions[i].start + int(i));
    return positions;
}

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r';
}

// The length of the list marker at `at`: a bullet, or a number of up to nine digits with a dot or
// a parenthesis; 0 where there is none.
qsizetype markerLength(QStringView line, qsizetype at)
{
    if (at < line.size() && QStringView(u"-+*").contains(line[at]))
        return 1;
    qsizetype end = at;
    while (end < line.size() && line[end] >= u'0' && line[end] <= u'9')
        ++end;
    const qsizetype digits = end - at;
    if (digits >= 1 && digits <= 9 && end < line.size() && (line[end] == u'.' || line[end] == u')'))
        return digits + 1;
    return 0;
}

// The number of list markers that open a line, after spaces or quote marks: a line that opens
// nested lists has one for each.
int listMarkers(QStringView line)
{
    int markers = 0;
    qsizetype at = 0;
    while (true) {
        while (at < line.size() && (isSpace(line[at]) || line[at] == u'>'))
            ++at;
        const qsizetype length = markerLength(line, at);
        // A marker stands before spaces or at the line's end.
        if (length == 0 || (at + length < line.size() && !isSpace(line[at + length])))
            return markers;
        ++markers;
        at += length;
    }
}

bool isBlankLine(QStringView line)
{
    return std::all_of(line.begin(), line.end(), [](QChar c) { return isSpace(c) || c == u'>'; });
}

// Whether a line that does not start like a list item ends the list before it: a heading does,
// and after a blank line, text that is not indented. Anything else may still belong to the list
// (a lazy continuation, a quote), and counts as part of it.
bool endsList(QStringView line, bool afterBlankLine)
{
    const qsizetype hashes
        = std::find_if(line.begin(), line.end(), [](QChar c) { return c != u'#'; }) - line.begin();
    if (hashes >= 1 && hashes <= 6 && (hashes == line.size() || isSpace(line[hashes])))
        return true;
    return afterBlankLine && !isSpace(line[0]) && line[0] != u'>';
}

// The start of the line that holds the first item beyond maxListItems of one list, or -1 where
// there is none. Qt's Markdown reader marks every item of a list again as it adds each one: a
// list of 16,000 took seconds to read, while as many items in lists of a few hundred take a
// fraction of that. Every line that starts like a list item counts, in a code block too, and
// each marker of a line that opens nested lists; where it is not certain that a list has ended
// (a quote, a line that may continue an item), the items go on counting as one list's.
qsizetype listItemsEnd(const QString &markdown)
{
    int items = 0;
    bool afterBlankLine = false;
    for (qsizetype lineStart = 0; lineStart < markdown.size();) {
        qsizetype lineEnd = markdown.indexOf(u'\n', lineStart);
        if (lineEnd < 0)
            lineEnd = markdown.size();
        const QStringView line = QStringView(markdown).sliced(lineStart, lineEnd - lineStart);
        const bool blank = isBlankLine(line);
        if (const int markers = listMarkers(line); markers > 0) {
            items += markers;
            if (items > AppMarkdown::maxListItems) {
                Logger::get(QStringLiteral("kelvora.widgets"))
                    .warning(QStringLiteral("A list of a Markdown text has more than %1 items: "
                                            "from the line of the next one on, the text is shown "
                                            "as plain text")
                                 .arg(AppMarkdown::maxListItems));
                return lineStart;
            }
        } else if (!blank && endsList(line, afterBlankLine)) {
            items = 0;
        }
        afterBlankLine = blank;
        lineStart = lineEnd + 1;
    }
    return -1;
}

void readMarkdown(QTextDocument &doc, const QString &markdown)
{
    // Outside an edit block every piece the parser inserts lays its paragraph out again.
    QTextCursor edit(&doc);
    edit.beginEditBlock();
    doc.setMarkdown(markdown,
                    QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub
                                                    | QTextDocument::MarkdownNoHTML));
    edit.endEditBlock();
}

// Adds `text` to the end of the document as plain paragraphs, one a line, outside any list.
void appendPlain(QTextDocument &doc, const QString &text)
{
    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::End);
    if (doc.isEmpty()) {
        cursor.setBlockFormat(QTextBlockFormat());
        cursor.setCharFormat(QTextCharFormat());
    } else {
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    }
    cursor.insertText(text);
    cursor.endEditBlock();
}

} // namespace

AppMarkdownStyle AppMarkdownStyle::dark()
{
    QFont paragraph = AppMaterial::themeData().textTheme.bodyMedium;
    paragraph.setPixelSize(16);
    QFont code(codeFontFamily);
    code.setFamilies({codeFontFamily, codeFallbackFontFamily});
    code.setPixelSize(14);
    code.setFixedPitch(true);
    return {.paragraph = paragraph,
            .h1 = std::nullopt,
            .h2 = std::nullopt,
            .h3 = std::nullopt,
            .code = code,
            .codeBackground = QColor(255, 255, 255, 20),
            .codeRadius = 2,
            .rule = {.height = 1, .color = QColor(255, 255, 255, 77)},
            .customBold = false};
}

AppMarkdownStyle AppMarkdownStyle::standard()
{
    const AppThemeData theme = AppMaterial::themeData();
    AppMarkdownStyle style = dark();
    style.paragraph = theme.textTheme.bodyMedium;
    style.h1 = theme.textTheme.headlineLarge;
    style.h2 = theme.textTheme.headlineMedium;
    style.h3 = theme.textTheme.headlineSmall;
    style.code.setPixelSize(12);
    // The scheme has no surface-container colours; its surface stands in for the highest.
    style.codeBackground = theme.colorScheme.surface;
    style.codeRadius = 4;
    style.customBold = true;
    return style;
}

AppMarkdown::AppMarkdown(const QString &markdown, const AppMarkdownStyle &style, QWidget *parent)
    : QTextBrowser(parent)
    , m_style(style)
{
    setReadOnly(true);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    // The text sits on the surface around it, like any other text.
    viewport()->setAutoFillBackground(false);
    setTextInteractionFlags(Qt::TextBrowserInteraction);
    connect(this, &QTextBrowser::anchorClicked, this, &AppMarkdown::openLink);
    setMarkdownText(markdown);
}

void AppMarkdown::setMarkdownText(const QString &markdown)
{
    // The text is parsed and styled in a document of its own and handed to the view whole: the
    // document a view shows is laid out again after every edit, which made styling a long
    // paragraph take time in the square of its length.
    auto *styled = new QTextDocument(this);
    styled->setUndoRedoEnabled(false);
    styled->setDefaultFont(m_style.paragraph);
    const QString shownText = capped(markdown);
    const qsizetype plainFrom = listItemsEnd(shownText);
    const QString read = shownText.left(plainFrom);
    readMarkdown(*styled, m_style.customBold ? markBoldRuns(read) : read);
    if (plainFrom >= 0)
        appendPlain(*styled, shownText.mid(plainFrom));
    replaceInBlocks(*styled, collectImages);
    applyStyle(*styled, m_style);
    if (m_style.customBold)
        replaceInBlocks(*styled, collectBoldRuns);
    plainCrowdedWords(*styled, m_style);
    m_addedBreaks = insertedPositions(replaceInBlocks(*styled, collectLongWords));
    // The view deletes only the document it made itself; the earlier ones are this view's.
    const QPointer<QTextDocument> shown = document();
    setDocument(styled);
    if (shown && shown->parent() == this)
        delete shown;
    findDecorations();
    // A new text is read from its start, wherever the previous one was scrolled to.
    moveCursor(QTextCursor::Start);
}

QMimeData *AppMarkdown::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    const QTextDocumentFragment selection = cursor.selection();
    QList<int> offsets;
    if (cursor.hasComplexSelection()) {
        // Table cells taken apart from their table are laid out anew in the selection: every
        // break in them goes, the view's or not.
        const QString copied = selection.toRawText();
        for (qsizetype at = copied.indexOf(wordBreak); at >= 0;
             at = copied.indexOf(wordBreak, at + 1))
            offsets.append(int(at));
        return new MarkdownMimeData(selection, int(copied.size()), wordBreak, offsets);
    }
    // Counted from the selection's start in this view's document, whatever Qt puts before it in
    // the fragment.
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    auto it = std::lower_bound(m_addedBreaks.cbegin(), m_addedBreaks.cend(), start);
    for (; it != m_addedBreaks.cend() && *it < end; ++it)
        offsets.append(*it - start);
    return new MarkdownMimeData(selection, end - start, wordBreak, offsets);
}

QVariant AppMarkdown::loadResource(int type, const QUrl &)
{
    // The text may come from outside: it must not make the view read local files. An empty
    // value that is not null stops the document from loading the file itself.
    if (type == QTextDocument::ImageResource)
        return QImage();
    return QByteArray();
}

void AppMarkdown::openLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        Logger::get(QStringLiteral("kelvora.widgets"))
            .warning(QStringLiteral("Refused to open a link with the scheme \"%1\"").arg(scheme));
        return;
    }
    if (!PlatformServices::urlOpener().openUrl(url)) {
        Logger::get(QStringLiteral("kelvora.widgets"))
            .warning(QStringLiteral("Could not open %1").arg(url.toDisplayString()));
    }
}

void AppMarkdown::findDecorations()
{
    m_codePanels.clear();
    m_ruleBlocks.clear();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (isRule(block)) {
            m_ruleBlocks.append(block.blockNumber());
        } else if (isCodeBlock(block)) {
            if (isCodeBlock(block.previous()))
                m_codePanels.last().lastBlock = block.blockNumber();
            else
                m_codePanels.append({block.blockNumber(), block.blockNumber()});
        }
    }
}

void AppMarkdown::paintEvent(QPaintEvent *event)
{
    // Beneath the text, which the view paints over it.
    {
        QPainter painter(viewport());
        painter.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
        paintDecorations(painter);
    }
    QTextBrowser::paintEvent(event);
}

void AppMarkdown::paintDecorations(QPainter &painter) const
{
    const QTextDocument *doc = document();
    const QAbstractTextDocumentLayout *layout = doc->documentLayout();
    const qreal left = doc->documentMargin();
    const qreal width = doc->size().width() - 2 * doc->documentMargin();
    for (const int number : m_ruleBlocks) {
        const QRectF line = layout->blockBoundingRect(doc->findBlockByNumber(number));
        const int top = qRound(line.center().y() - m_style.rule.height / 2.0);
        painter.fillRect(QRectF(left, top, width, m_style.rule.height), m_style.rule.color);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    for (const CodePanel &panel : m_codePanels) {
        const QRectF first = layout->blockBoundingRect(doc->findBlockByNumber(panel.firstBlock));
        const QRectF last = layout->blockBoundingRect(doc->findBlockByNumber(panel.lastBlock));
        const QRectF rect(QPointF(left, qRound(first.top() - codePadding)),
                          QPointF(left + width, qRound(last.bottom() + codePadding)));
        QPainterPath path;
        path.addRoundedRect(rect, m_style.codeRadius, m_style.codeRadius);
        painter.fillPath(path, m_style.codeBackground);
    }
}
