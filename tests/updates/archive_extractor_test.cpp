#include "data/updates/archive_extractor.h"
#include "release_fixture.h"
#include "support/await.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Type = TarEntry::Type;

class ArchiveExtractorTest : public ::testing::Test
{
protected:
    // Unpacks the archive into a fresh stage; the error, or none.
    std::optional<QString> extract(const QByteArray &archive)
    {
        QDir(stagePath()).removeRecursively();
        writeFile(archivePath(), archive);
        ArchiveExtractor extractor(archivePath(), stagePath());
        extractor.start();
        test::waitUntil([&] { return extractor.isFinished(); });
        return extractor.error();
    }

    QString stagePath() const { return m_dir.path() + QStringLiteral("/work/stage"); }
    QString archivePath() const { return m_dir.path() + QStringLiteral("/update.tar"); }
    // Everything under the temporary folder but the stage and the archive.
    QStringList outsideEntries() const
    {
        QStringList entries = QDir(m_dir.path() + QStringLiteral("/work"))
                                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        entries.removeAll(QStringLiteral("stage"));
        return entries
               + QDir(m_dir.path())
                     .entryList({QStringLiteral("x*")}, QDir::AllEntries | QDir::System);
    }

    QTemporaryDir m_dir;
};

TEST_F(ArchiveExtractorTest, UnpacksFilesFoldersAndLinksInside)
{
    const QByteArray big(3 * 1024 * 1024 + 17, 'k');
    for (const bool gzip : {false, true}) {
        SCOPED_TRACE(gzip ? "gzip" : "plain");
        const auto error = extract(buildTar(
            {
                {"./bin/", Type::folder, {}, {}, 0755},
                {"./bin/kelvora", Type::file, "#!/bin/sh\n", {}, 0755},
                {"lib/libkelvora.so.1", Type::file, big},
                {"lib/libkelvora.so", Type::symlink, {}, "libkelvora.so.1"},
                {"share/doc/README", Type::file, "read me"},
                {"share/doc/copy", Type::hardlink, {}, "share/doc/README"},
                {"share/up", Type::symlink, {}, "../lib/libkelvora.so.1"},
            },
            gzip));
        ASSERT_EQ(error, std::nullopt) << error->toStdString();
        EXPECT_EQ(readFile(stagePath() + QStringLiteral("/bin/kelvora")), "#!/bin/sh\n");
        EXPECT_TRUE(QFileInfo(stagePath() + QStringLiteral("/bin/kelvora")).isExecutable());
        EXPECT_EQ(readFile(stagePath() + QStringLiteral("/lib/libkelvora.so")), big);
        EXPECT_EQ(readFile(stagePath() + QStringLiteral("/share/doc/copy")), "read me");
        EXPECT_EQ(readFile(stagePath() + QStringLiteral("/share/up")), big);
    }
}

TEST_F(ArchiveExtractorTest, RefusesEntriesThatReachOutsideTheStage)
{
    const struct
    {
        const char *what;
        QList<TarEntry> entries;
        QString message;
    } cases[] = {
        {"an absolute path",
         {{"/tmp/x-absolute", Type::file, "x"}},
         QStringLiteral("The update archive contains an absolute path: /tmp/x-absolute")},
        {"a parent path",
         {{"../x-parent", Type::file, "x"}},
         QStringLiteral("The update archive contains a path with \"..\": ../x-parent")},
        {"a parent inside a path",
         {{"bin/../../x-inner", Type::file, "x"}},
         QStringLiteral("The update archive contains a path with \"..\": bin/../../x-inner")},
        {"a link to an absolute path",
         {{"passwd", Type::symlink, {}, "/etc/passwd"}},
         QStringLiteral("The update archive contains a link outside its folder: /etc/passwd")},
        {"a link to the parent",
         {{"bin/up", Type::symlink, {}, "../../x-link"}},
         QStringLiteral("The update archive contains a link outside its folder: ../../x-link")},
        {"links that leave together",
         {{"here", Type::symlink, {}, "."}, {"out", Type::symlink, {}, "here/.."}},
         QStringLiteral("The update archive contains a link outside its folder: out")},
        {"a file written through a link",
         {{"sub/", Type::folder},
          {"through", Type::symlink, {}, "sub"},
          {"through/x", Type::file, "x"}},
         QStringLiteral("The update archive writes through a link: ")},
        {"a link replacing an earlier link",
         {{"l", Type::symlink, {}, "a"}, {"l", Type::symlink, {}, "b"}},
         QStringLiteral("The update archive replaces a folder or link: ")},
        {"a hard link to the parent",
         {{"copy", Type::hardlink, {}, "../x-hard"}},
         QStringLiteral("The update archive contains a path with \"..\": ../x-hard")},
        {"a pipe",
         {{"pipe", Type::fifo}},
         QStringLiteral("The update archive contains an entry that is neither a file, a folder nor "
                        "a link: pipe")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto error = extract(buildTar(c.entries));
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->startsWith(c.message)) << error->toStdString();
        EXPECT_EQ(outsideEntries(), QStringList());
    }
}

// A tar archive ends in two empty blocks. A download cut off where an entry ends still reads as
// a tar archive, only shorter: without its end, the stage would miss what came after the cut.
TEST_F(ArchiveExtractorTest, RefusesAnArchiveWithoutItsEnd)
{
    constexpr qsizetype block = 512;
    const QList<TarEntry> entries{
        {"bin/", Type::folder, {}, {}, 0755},
        {"bin/kelvora", Type::file, "#!/bin/sh\n", {}, 0755},
        {"lib/libkelvora.so", Type::file, QByteArray(3000, 'k')},
    };
    const QByteArray whole = buildTar(entries);
    const QByteArray firstTwo = buildTar(entries.mid(0, 2)).chopped(2 * block);
    ASSERT_TRUE(whole.startsWith(firstTwo));
    const struct
    {
        const char *what;
        QByteArray archive;
        bool accepted;
    } cases[] = {
        {"whole", whole, true},
        {"whole, gzip", gzip(whole), true},
        {"cut before its end", whole.chopped(2 * block), false},
        {"cut inside its end", whole.chopped(block), false},
        {"cut after an earlier entry", firstTwo, false},
        {"cut after an earlier entry, gzip", gzip(firstTwo), false},
        {"cut before its end, gzip", gzip(whole.chopped(2 * block)), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto error = extract(c.archive);
        if (c.accepted) {
            EXPECT_EQ(error, std::nullopt) << error->toStdString();
        } else {
            ASSERT_TRUE(error);
            EXPECT_EQ(*error, QStringLiteral("The update archive is cut off: its end is missing."));
        }
    }
}

TEST_F(ArchiveExtractorTest, RefusesWhatIsNoTarArchive)
{
    const auto error = extract(QByteArray(4096, 'z'));
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->startsWith(QStringLiteral("The update archive could not be opened")))
        << error->toStdString();
}

} // namespace
