#include "l10n/app_localizations.h"
#include "pages/about/about.h"
#include "pages/about/licenses.h"
#include "pages/about/version_information.h"
#include "platform/platform_services.h"
#include "theme/app_material.h"
#include "widgets/app_button.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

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
    const QStringList texts = [&] {
        QStringList all;
        for (const QLabel *label : page.findChildren<QLabel *>())
            all.append(label->text());
        return all;
    }();
    EXPECT_TRUE(texts.contains(QStringLiteral("Kelvora")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Version ") + PlatformServices::version()));
    EXPECT_EQ(page.statusText(), AppLocalizations::of().checkingForUpdate());
}

TEST(AboutTab, AcknowledgmentsOpenTheNoticesAndBackReturns)
{
    auto *tab = new About;
    AppMaterial material(tab);
    About &about = *tab;
    ASSERT_NE(qobject_cast<VersionInformation *>(about.currentPage()), nullptr);

    AppButton *acknowledgments = buttonLabelled(&about, AppLocalizations::of().acknowledgments());
    ASSERT_NE(acknowledgments, nullptr);
    QTest::mouseClick(acknowledgments, Qt::LeftButton);
    auto *licenses = qobject_cast<Licenses *>(about.currentPage());
    ASSERT_NE(licenses, nullptr);

    emit licenses->backRequested();
    EXPECT_NE(qobject_cast<VersionInformation *>(about.currentPage()), nullptr);
}

} // namespace
