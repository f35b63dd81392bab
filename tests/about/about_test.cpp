/*
 * Checks the About tab: the version page's labels and update status when no updater exists, and
 * the move from that page to the notices page and back. The second test shows the tab inside an
 * AppMaterial, finds the acknowledgments button by its localized label, clicks it, and checks that
 * each page the tab shows lies within the floating pane.
 */
#include "l10n/app_localizations.h"
#include "pages/about/about.h"
#include "pages/about/licenses.h"
#include "pages/about/version_information.h"
#include "platform/platform_services.h"
#include "theme/app_material.h"
#include "widgets/app_button.h"
#include "widgets/floating_container.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Searches root's descendants at any depth and returns the first AppButton whose text matches
// exactly, or null when none does.
AppButton *buttonLabelled(QWidget *root, const QString &text)
{
    for (AppButton *button : root->findChildren<AppButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

TEST(AboutTab, VersionPageShowsVersionAndStatusWithoutAnUpdater)
{
    VersionInformation page;
    // Collects the text of every label on the page, so the checks need not know which label holds
    // which line.
    const QStringList texts = [&] {
        QStringList all;
        for (const QLabel *label : page.findChildren<QLabel *>())
            all.append(label->text());
        return all;
    }();
    EXPECT_TRUE(texts.contains(QStringLiteral("Kelvora")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Version ") + PlatformServices::version()));
    // With no update client, the status reads as the checking text, as UpdateStatusText gives for
    // a null client.
    EXPECT_EQ(page.statusText(), AppLocalizations::of().checkingForUpdate());
}

TEST(AboutTab, AcknowledgmentsOpenTheNoticesAndBackReturns)
{
    auto *tab = new About;
    AppMaterial material(tab);
    material.resize(900, 600);
    material.show();
    About &about = *tab;
    ASSERT_NE(qobject_cast<VersionInformation *>(about.currentPage()), nullptr);
    // Both pages open inside the tab's floating pane.
    const auto *pane = about.findChild<FloatingContainer *>();
    ASSERT_NE(pane, nullptr);
    const auto isInPane = [&](const QWidget *page) {
        // A page counts as inside only if the pane is its ancestor and its whole rect, mapped into
        // pane coordinates, fits in paneRect.
        const QRect area(page->mapTo(pane, QPoint(0, 0)), page->size());
        return pane->isAncestorOf(page) && pane->paneRect().contains(area);
    };
    EXPECT_TRUE(isInPane(about.currentPage()));

    AppButton *acknowledgments = buttonLabelled(&about, AppLocalizations::of().acknowledgments());
    ASSERT_NE(acknowledgments, nullptr);
    QTest::mouseClick(acknowledgments, Qt::LeftButton);
    auto *licenses = qobject_cast<Licenses *>(about.currentPage());
    ASSERT_NE(licenses, nullptr);
    EXPECT_TRUE(isInPane(licenses));

    // Emitting the signal directly tests the tab's handling of it without finding the notices
    // page's back button.
    emit licenses->backRequested();
    EXPECT_NE(qobject_cast<VersionInformation *>(about.currentPage()), nullptr);
}

} // namespace
