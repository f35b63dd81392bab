/*
 * Shows the StartupFailure view at 500 by 400, then checks each visible label with text. Every
 * such label must lie fully inside the view and be at least as tall as its wrapped text needs, so
 * nothing is clipped. The message and the long detail must both be among the labels shown.
 */
#include "l10n/app_localizations.h"
#include "startup_failure.h"
#include "theme/app_fonts.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// What failed and the error's own text, both shown whole inside the smallest window.
TEST(StartupFailureView, ShowsWhatFailedAndWhyInsideTheSmallestWindow)
{
    loadAppFonts();
    const QString message = AppLocalizations::of().engineLibraryCouldNotBeLoaded();
    const QString detail
        = QStringLiteral("libquor_lib.so: cannot open shared object file: No "
                         "such file or directory, and a long explanation after it");
    StartupFailure failure(message, detail);
    failure.resize(500, 400);
    failure.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&failure));

    QStringList shown;
    for (const QLabel *label : failure.findChildren<QLabel *>()) {
        // Hidden or empty labels are skipped; they show no text that could be clipped.
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        shown.append(label->text());
        const QRect inWindow(label->mapTo(&failure, QPoint(0, 0)), label->size());
        EXPECT_TRUE(failure.rect().contains(inWindow)) << label->text().toStdString();
        // heightForWidth gives the height the wrapped text needs at the label's current width; a
        // shorter label would cut off lines.
        EXPECT_GE(label->height(), label->heightForWidth(label->width()))
            << label->text().toStdString();
    }
    EXPECT_TRUE(shown.contains(message));
    EXPECT_TRUE(shown.contains(detail));
}

} // namespace
