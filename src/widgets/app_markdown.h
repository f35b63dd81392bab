#pragma once

#include <QColor>
#include <QFont>
#include <QTextBrowser>

#include <optional>

// The text styles a Markdown view gives its blocks. Headings of level 4 and deeper keep the
// renderer's own look.
struct AppMarkdownStyle final
{
    QFont paragraph;
    QFont h1;
    QFont h2;
    std::optional<QFont> h3;
    QFont code;
    QColor codeBackground;

    // The look of AppMarkdown in pages.
    static AppMarkdownStyle standard();
};

// A scrolling, selectable, read-only Markdown view. Raw HTML is shown as text, images are never
// loaded, and only http and https links open (in the browser). Text between two pairs of
// asterisks on one line, outside code, is shown as it is, without the asterisks, in weight 500
// and the orange accent colour, in place of Markdown's strong emphasis.
class AppMarkdown final : public QTextBrowser
{
    Q_OBJECT

public:
    static constexpr QRgb boldColor = 0xFFFF9800;
    static constexpr int boldWeight = 500;

    explicit AppMarkdown(const QString &markdown,
                         const AppMarkdownStyle &style = AppMarkdownStyle::standard(),
                         QWidget *parent = nullptr);

    void setMarkdownText(const QString &markdown);

    QVariant loadResource(int type, const QUrl &name) override;

private:
    void openLink(const QUrl &url);
    void applyStyle();
    void applyBoldRuns();

    AppMarkdownStyle m_style;
};
