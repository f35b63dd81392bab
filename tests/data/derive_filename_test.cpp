/*
 * Tests deriveFilename with a table of names and expected results. The result keeps lower-case
 * ASCII letters, digits and existing underscores. Accents are stripped, and some letters are
 * spelled out, such as ß as ss and æ as ae. Each run of blanks becomes one underscore, with none
 * at the ends, and other characters are dropped, including unpaired UTF-16 surrogates.
 */
#include "data/derive_filename.h"

#include <gtest/gtest.h>

namespace {

struct Case
{
    QString name;
    QString expected;
};

class DeriveFilenameTest : public ::testing::TestWithParam<Case>
{};

INSTANTIATE_TEST_SUITE_P(
    Names,
    DeriveFilenameTest,
    ::testing::Values(
        Case{"Café Crème", "cafe_creme"},
        Case{"Straße", "strasse"},
        Case{"Ocean Waves", "ocean_waves"},
        Case{"Mix (v2).old", "mix_v2old"},
        Case{"my_effect 2", "my_effect_2"},
        Case{"  \t Ocean \n\r  Waves \u000b\f ", "ocean_waves"},
        // Dropped symbols disappear before blank runs merge.
        Case{"Red - Blue", "red_blue"},
        Case{"a _ b", "a___b"},
        // e followed by a combining acute accent.
        Case{u"Caf\u0065\u0301"_qs, "cafe"},
        Case{"ÀÉÎÕÜÝÑÇ àéîõüýÿñç", "aeiouync_aeiouyync"},
        Case{"æther œuvre Øre ø", "aether_oeuvre_ore_o"},
        Case{"ÆŒł", ""},
        Case{"Æ Œ", ""},
        Case{"Волна 光", ""},
        Case{"Disco 🪩 Ball", "disco_ball"},
        Case{"🪩", ""},
        Case{"", ""},
        // No-break, ideographic and zero-width no-break spaces count as blanks; next line does not.
        Case{u"Deep\u00a0Blue\u3000Sea\ufeffNow"_qs, "deep_blue_sea_now"},
        Case{u"\u2003Glow\u2028Up\u202f"_qs, "glow_up"},
        Case{u"Next\u0085Line"_qs, "nextline"},
        Case{"ABC xyz 0123", "abc_xyz_0123"}));

TEST_P(DeriveFilenameTest, KeepsOnlyLowerCaseAsciiWordsJoinedByUnderscores)
{
    EXPECT_EQ(deriveFilename(GetParam().name), GetParam().expected)
        << GetParam().name.toStdString();
}

TEST(DeriveFilenameLoneSurrogateTest, DropsUnpairedSurrogates)
{
    // A high surrogate after "Glow" and a low surrogate at the end, each without its partner; both
    // are dropped and the space still becomes an underscore.
    const QString name = QStringLiteral("Glow") + QChar(0xD83E) + QStringLiteral(" End")
                         + QChar(0xDD29);
    EXPECT_EQ(deriveFilename(name), "glow_end");
}

} // namespace
