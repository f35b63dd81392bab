/*
 * Tests ArchiveExtractor against tar archives built in memory, either plain or gzip-compressed.
 * Each archive is written to a temporary file and unpacked into a freshly emptied work/stage
 * folder. The test waits until the extractor finishes, then reads its error and the stage. Refusal
 * cases also check that nothing appeared beside the stage, or at the top of the temporary folder
 * under a name starting with x. paxGlobalHeader builds a global header by hand so the
 * end-of-archive cases can mix one in.
 */
#include "data/updates/archive_extractor.h"
#include "release_fixture.h"
#include "support/await.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Type = TarEntry::Type;

// A pax global header ('g') with its records, padded to whole blocks. Global headers carry no
// entry, so the reader passes over them to the next header.
QByteArray paxGlobalHeader(const QByteArray &records)
{
    // Fields follow the ustar layout: name at 0, mode at 100, owner and group at 108 and 116, size
    // at 124, time at 136, checksum at 148, type at 156 and magic at 257.
    constexpr qsizetype block = 512;
    QByteArray header(block, 0);
    const auto put = [&header](qsizetype offset, const QByteArray &field) {
        header.replace(offset, field.size(), field);
    };
    put(0, "pax_global_header");
    put(100, "0000644");
    put(108, "0000000");
    put(116, "0000000");
    // The size is the records' length as 11 octal digits: for "17 comment=build\n", 17 bytes, it
    // is 00000000021.
    put(124, QByteArray::number(records.size(), 8).rightJustified(11, '0'));
    put(136, "00000000000");
    // The checksum field counts as eight spaces while the sum is taken.
    put(148, QByteArray(8, ' '));
    put(156, "g");
    put(257,
        QByteArray("ustar\0"
                   "00",
                   8));
    int sum = 0;
    for (const char byte : header)
        sum += static_cast<unsigned char>(byte);
    // The sum of all header bytes is written as six octal digits and a NUL, and byte 155 keeps its
    // space.
    put(148, QByteArray::number(sum, 8).rightJustified(6, '0') + '\0');
    QByteArray body = records;
    // The records are padded with zeros to whole 512-byte blocks, so 17 bytes become one block.
    body.resize((records.size() + block - 1) / block * block, 0);
    return header + body;
}

class ArchiveExtractorTest : public ::testing::Test
{
protected:
    // Unpacks the archive into a fresh stage; the error, or none.
    std::optional<QString> extract(const QByteArray &archive)
    {
        // The stage is removed first, so nothing from an earlier case remains; the archive file is
        // overwritten each time.
        QDir(stagePath()).removeRecursively();
        writeFile(archivePath(), archive);
        ArchiveExtractor extractor(archivePath(), stagePath());
        extractor.start();
        // The error is read only after the extractor reports that it has finished.
        test::waitUntil([&] { return extractor.isFinished(); });
        return extractor.error();
    }

    QString stagePath() const { return m_dir.path() + QStringLiteral("/work/stage"); }
    QString archivePath() const { return m_dir.path() + QStringLiteral("/update.tar"); }
    // Everything under the temporary folder but the stage and the archive.
    QStringList outsideEntries() const
    {
        QStringList entries
            = QDir(m_dir.path() + QStringLiteral("/work"))
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        // The stage itself is expected, so it is dropped from the list; the archive lies outside
        // work and is not listed.
        entries.removeAll(QStringLiteral("stage"));
        return entries
            + QDir(m_dir.path()).entryList({QStringLiteral("x*")}, QDir::AllEntries | QDir::System);
    }

    // An archive of these entries, and the start of the refusal it must meet.
    struct Refusal
    {
        const char *what;
        QList<TarEntry> entries;
        QString message;
    };

    // Each archive is refused with its message and leaves nothing outside the stage.
    void expectRefused(const QList<Refusal> &cases)
    {
        for (const Refusal &c : cases) {
            SCOPED_TRACE(c.what);
            const auto error = extract(buildTar(c.entries));
            // A case accepted by mistake ends the remaining cases too, since the ASSERT returns
            // from this helper.
            ASSERT_TRUE(error);
            // Only the start of the message is compared, because some refusals end with a path the
            // case does not fix.
            EXPECT_TRUE(error->startsWith(c.message)) << error->toStdString();
            EXPECT_EQ(outsideEntries(), QStringList());
        }
    }

    QTemporaryDir m_dir;
};

TEST_F(ArchiveExtractorTest, UnpacksFilesFoldersAndLinksInside)
{
    // 3 MiB plus 17 bytes: 17 bytes past a multiple of 512, so its last block is mostly padding.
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
        // Reading through the symbolic link gives the content of its target.
        EXPECT_EQ(readFile(stagePath() + QStringLiteral("/lib/libkelvora.so")), big);
        EXPECT_EQ(readFile(stagePath() + QStringLiteral("/share/doc/copy")), "read me");
        // A .. inside a link target is accepted while the link stays inside the stage, as
        // share/../lib leads back in.
        EXPECT_EQ(readFile(stagePath() + QStringLiteral("/share/up")), big);
    }
}

TEST_F(ArchiveExtractorTest, RefusesEntriesThatReachOutsideTheStage)
{
    // In the pair case each link alone stays inside, here pointing at the stage itself, but out
    // follows here and then .. to the stage's parent, so the error names the link out rather than
    // a target. A hard link with .. is refused under the same message as a path with ...
    expectRefused({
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
    });
}

// Each link was checked on its own when it was unpacked; followed to its end, it must lead to
// something inside the stage, and the refusal names what is wrong with it.
TEST_F(ArchiveExtractorTest, RefusesLinksThatLeadNowhere)
{
    const QString unfollowable
        = QStringLiteral("The update archive contains a link that cannot be followed: %1: ");
    // Links that cannot be followed, such as a cycle or a self link, name the link where following
    // began, a for the pair; missing targets, including paths through a missing folder or through
    // a file, give the missing-file message.
    expectRefused({
        {"two links to each other",
         {{"a", Type::symlink, {}, "b"}, {"b", Type::symlink, {}, "a"}},
         unfollowable.arg(QStringLiteral("a"))},
        {"a link to itself",
         {{"lib/", Type::folder}, {"lib/self", Type::symlink, {}, "self"}},
         unfollowable.arg(QStringLiteral("lib/self"))},
        {"a link to a missing file",
         {{"lib/", Type::folder}, {"lib/libkelvora.so", Type::symlink, {}, "libkelvora.so.1"}},
         QStringLiteral("The update archive links to a missing file: lib/libkelvora.so")},
        {"a link through a missing folder",
         {{"share", Type::symlink, {}, "data/share"}},
         QStringLiteral("The update archive links to a missing file: share")},
        {"a link through a file",
         {{"README", Type::file, "read me"}, {"doc", Type::symlink, {}, "README/doc"}},
         QStringLiteral("The update archive links to a missing file: doc")},
    });
}

// A header whose checksum does not match is damaged: the reader says so, and that is the reason
// given, not what the reader says when it is asked to go on past it.
TEST_F(ArchiveExtractorTest, RefusesADamagedHeaderWithItsReason)
{
    const QList<TarEntry> entries{
        {"bin/", Type::folder, {}, {}, 0755},
        {"bin/kelvora", Type::file, "#!/bin/sh\n", {}, 0755},
        {"lib/libkelvora.so", Type::file, QByteArray(3000, 'k')},
    };
    QByteArray archive = buildTar(entries);
    // The second header starts where an archive of the first entry alone ends, minus that
    // archive's two-block end mark.
    const qsizetype secondHeader = buildTar(entries.mid(0, 1)).size() - 2 * 512;
    // Turning the first byte of bin/kelvora into B changes the header but not its stored checksum,
    // which then no longer matches.
    archive[secondHeader] = 'B';
    for (const bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "gzip" : "plain");
        // gzip only wraps the same damage, so both forms must give the same reason.
        const auto error = extract(compressed ? gzip(archive) : archive);
        EXPECT_EQ(error,
                  QStringLiteral("The update archive could not be read: Damaged tar archive"));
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
    // An archive of the first two entries without its end mark: the whole archive's bytes cut
    // where the second entry ends, as the next line checks.
    const QByteArray firstTwo = buildTar(entries.mid(0, 2)).chopped(2 * block);
    ASSERT_TRUE(whole.startsWith(firstTwo));
    const QByteArray endMark(2 * block, 0);
    // The record length 17 counts the whole record, including its own digits and the newline.
    const QByteArray global = paxGlobalHeader("17 comment=build\n");
    // Only archives that reach the two zero blocks are accepted; a pax global header between the
    // last entry and those blocks still counts as complete, while a single zero block after it is
    // not enough.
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
        {"a global header before its end", firstTwo + global + endMark, true},
        {"cut after a global header", firstTwo + global, false},
        {"cut after a global header, gzip", gzip(firstTwo + global), false},
        {"cut inside the end after a global header",
         firstTwo + global + QByteArray(block, 0),
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto error = extract(c.archive);
        if (c.accepted) {
            EXPECT_EQ(error, std::nullopt) << error->toStdString();
        } else {
            ASSERT_TRUE(error);
            // Every cut case gives the same message, wherever the cut falls.
            EXPECT_EQ(*error, QStringLiteral("The update archive is cut off: its end is missing."));
        }
    }
}

TEST_F(ArchiveExtractorTest, RefusesWhatIsNoTarArchive)
{
    // 4096 bytes of one letter are neither gzip nor tar, so opening fails; this message differs
    // from the damaged-header case's "could not be read".
    const auto error = extract(QByteArray(4096, 'z'));
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->startsWith(QStringLiteral("The update archive could not be opened")))
        << error->toStdString();
}

} // namespace
