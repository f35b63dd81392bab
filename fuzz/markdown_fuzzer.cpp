#include "fuzz_application.h"
#include "widgets/app_markdown.h"
#include "widgets/app_release_notes_dialog.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>

// Shows the input as release notes, in the notes dialog's look and in the pages' look, and draws
// the view, where code panels and rules are found and painted.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApplication();
    static AppMarkdown *const notes
        = new AppMarkdown(QString(), AppReleaseNotesDialog::markdownStyle());
    static AppMarkdown *const page = new AppMarkdown(QString());
    static QImage canvas(240, 160, QImage::Format_ARGB32_Premultiplied);
    const QString markdown
        = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (AppMarkdown *view : {notes, page}) {
        view->resize(canvas.size());
        view->setMarkdownText(markdown);
        QPainter painter(&canvas);
        view->render(&painter);
    }
    // What the views post for later (deferred deletions among them) is delivered as the
    // application's event loop would, or it piles up over millions of inputs.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
