/*
 * Tests the license data model: how LicenseData lists packages and indexes the entries naming
 * them, how NoticesEntry::fromText splits plain text into indented or centered paragraphs, how
 * ExtraLicenses reads package and notice assets listed in an asset manifest, and that the notices
 * shipped with the program cover each listed library and font. ExtraLicensesTest writes files into
 * a temporary directory and passes its path, with a trailing slash, as the asset root.
 */
#include "data/extra_licenses.h"
#include "data/license_data.h"
#include "data/license_registry.h"
#include "data/notices_entry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Paragraph = NoticesEntry::Paragraph;

// An entry with packages and no paragraphs, enough for tests that only check names and positions.
NoticesEntry entry(QStringList packages)
{
    return NoticesEntry(std::move(packages), {});
}

TEST(LicenseData, PackagesAreListedOnceWithTheirNoticesInCollectionOrder)
{
    LicenseData data;
    data.addLicense(entry({"zlib"}));
    data.addLicense(entry({"Qt", "ICU"}));
    data.addLicense(entry({"icu-data"}));
    data.addLicense(entry({"Qt"}));
    data.addLicense(entry({"apple"}));
    data.sortPackages();

    // The first package seen stays first although others sort before it; the rest ignore case.
    EXPECT_EQ(data.packages(), (QStringList{"zlib", "apple", "ICU", "icu-data", "Qt"}));
    // Positions index licenses() in the order added: Qt is named by entries 1 and 3, ICU only by
    // entry 1.
    EXPECT_EQ(data.positionsOf("Qt"), (QList<qsizetype>{1, 3}));
    EXPECT_EQ(data.positionsOf("ICU"), (QList<qsizetype>{1}));
    // One license per addLicense call, whatever packages the entries share.
    EXPECT_EQ(data.licenses().size(), 5);
    EXPECT_EQ(data.firstPackage(), QStringLiteral("zlib"));
}

TEST(NoticesEntry, TextBecomesParagraphsWithIndentLevelsAndCentredHeadings)
{
    // Each case pairs a text with the paragraphs it must parse into. Eight leading spaces give
    // level 2 and a tab gives level 1, while three spaces fall short of one level and give 0.
    const struct
    {
        const char *name;
        QString text;
        QList<Paragraph> paragraphs;
    } cases[] = {
        {"lines join, blank lines separate",
         "Copyright 2020\nSome Author\n\n\nPermission is granted.",
         {{"Copyright 2020 Some Author", 0}, {"Permission is granted.", 0}}},
        {"four columns or a tab per level",
         "Terms that apply to all of this\n\n        Indented twice\n\n\tOnce by tab\n\n   Under "
         "one level",
         {{"Terms that apply to all of this", 0},
          {"Indented twice", 2},
          {"Once by tab", 1},
          {"Under one level", 0}}},
        {"a lone line far in is a heading",
         "                    LICENSE\n\nThe text of the licence runs across this line.",
         {{"LICENSE", NoticesEntry::centeredLevel},
          {"The text of the licence runs across this line.", 0}}},
        {"carriage returns", "a\r\nb\r\n\r\nc", {{"a b", 0}, {"c", 0}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const NoticesEntry parsed = NoticesEntry::fromText({"p"}, c.text);
        EXPECT_EQ(parsed.paragraphs(), c.paragraphs);
        EXPECT_EQ(parsed.packages(), QStringList{"p"});
    }
}

class ExtraLicensesTest : public ::testing::Test
{
protected:
    // Creates any missing parent directories inside the temporary directory first; a failed open
    // fails the test and returns from write without writing.
    void write(const QString &path, const QByteArray &content)
    {
        const QString full = dir.filePath(path);
        QDir().mkpath(QFileInfo(full).path());
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QString root() const { return dir.path() + u'/'; }

    QTemporaryDir dir;
};

TEST_F(ExtraLicensesTest, EachPackageAssetGivesOneNoticeAndOtherKeysAreIgnored)
{
    write("AssetManifest.json",
          R"({"licenses/a.pkg.txt":[],"licenses/a.license.txt":[],"licenses/readme.txt":[],)"
          R"("fonts/b.pkg.txt":[],"licenses/b.pkg.txt":[]})");
    write("licenses/a.pkg.txt", " Package A \n");
    write("licenses/a.license.txt", "Notice A");
    write("licenses/b.pkg.txt", "B");
    write("licenses/b.license.txt", "Notice B");

    const QList<NoticesEntry> entries = ExtraLicenses::read(root());
    ASSERT_EQ(entries.size(), 2);
    // The name is the whole text of the asset, untrimmed.
    EXPECT_EQ(entries[0].packages(), QStringList{" Package A \n"});
    EXPECT_EQ(entries[0].paragraphs(), (QList<Paragraph>{{"Notice A", 0}}));
    EXPECT_EQ(entries[1].packages(), QStringList{"B"});
}

TEST_F(ExtraLicensesTest, APackageWithoutItsNoticeFailsNamingTheMissingAsset)
{
    write("AssetManifest.json", R"({"licenses/a.pkg.txt":[]})");
    write("licenses/a.pkg.txt", "A");
    try {
        // read must throw a runtime_error whose message names the notice asset it could not find.
        ExtraLicenses::read(root());
        FAIL() << "a missing notice must not pass";
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find("licenses/a.license.txt"), std::string::npos);
    }
}

TEST(ShippedNotices, EveryShippedLibraryAndFontHasANonEmptyNotice)
{
    // Clearing before and after leaves only the collector that load registers and none for later
    // tests.
    LicenseRegistry::clearCollectors();
    ExtraLicenses::load();
    const LicenseData data = LicenseRegistry::collect();
    LicenseRegistry::clearCollectors();
    for (const char *package : {"Qt",
                                "ICU",
                                "QCoro",
                                "libsodium",
                                "libarchive",
                                "Space Grotesk",
                                "Material Icons",
                                "DejaVu fonts"}) {
        SCOPED_TRACE(package);
        const QList<qsizetype> positions = data.positionsOf(QString::fromUtf8(package));
        // Exactly one entry names each package, and that entry has at least one paragraph.
        ASSERT_EQ(positions.size(), 1);
        EXPECT_FALSE(data.licenses()[positions[0]].paragraphs().isEmpty());
    }
}

} // namespace
