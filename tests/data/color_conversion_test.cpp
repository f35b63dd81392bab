/*
 * Tests the colour helpers. They cover hex text in both directions, the rounding and clamping of
 * 8-bit channels, conversions between RgbColor, EffectColor and QColor, the scheme helper's seven
 * role and colour pairs, and the localised role names in two languages.
 */
#include "data/color_conversion.h"
#include "data/effect_color_extensions.h"
#include "l10n/app_localizations.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(ColorConversion, HexText)
{
    // toHex writes RGB only and drops alpha. Float channels are clamped and rounded, so 0.5
    // becomes 0x80 (127.5 rounds up), 1.5 becomes FF and -0.2 becomes 00.
    const std::pair<QColor, const char *> toHex[] = {
        {QColor(255, 0, 0), "FF0000"},
        {QColor(0, 0, 0, 0), "000000"},
        {QColor(0x12, 0xAB, 0x0F, 128), "12AB0F"},
        {QColor::fromRgbF(0.5f, 1.5f, -0.2f), "80FF00"},
    };
    for (const auto &[color, hex] : toHex)
        EXPECT_EQ(ColorConversion::toHex(color).toStdString(), hex);

    // Text is read as a signed hexadecimal number rather than exactly six digits, so "0" and "+10"
    // are accepted; the expected colours for eight-digit and negative input include a non-opaque
    // alpha.
    const std::pair<const char *, QColor> fromHex[] = {
        {"00FF00", QColor(0, 255, 0)},
        {"FFFFFF", QColor(255, 255, 255)},
        {"ab12cd", QColor(0xAB, 0x12, 0xCD)},
        {"0", QColor(0, 0, 0)},
        {"80FF0000", QColor(255, 0, 0, 0x7F)},
        {"+10", QColor(0, 0, 16)},
        {"-1", QColor(255, 255, 255, 254)},
    };
    for (const auto &[hex, color] : fromHex) {
        SCOPED_TRACE(hex);
        EXPECT_EQ(ColorConversion::fromHex(QString::fromLatin1(hex)), color);
    }
    // Rejected inputs are empty text, a lone sign, inner spaces, "0x" or "#" prefixes, non-hex
    // digits and a value of seventeen digits.
    for (const char *bad : {"", "-", "12 34", "0x12", "GG0000", "#FF0000", "1FFFFFFFFFFFFFFFF"})
        EXPECT_THROW(ColorConversion::fromHex(QString::fromLatin1(bad)), std::invalid_argument)
            << bad;

    // Six-digit upper-case text survives a round trip unchanged.
    for (const char *hex : {"000000", "FF8000", "7F7F80", "FFFFFF"})
        EXPECT_EQ(ColorConversion::toHex(ColorConversion::fromHex(QString::fromLatin1(hex)))
                      .toStdString(),
                  hex);
}

TEST(ColorConversion, ChannelsRoundHalfAwayFromZeroAndClamp)
{
    // Each channel is value × 255 rounded half away from zero and clamped to 0..255. So 0.002
    // gives 0.51, which rounds to 1, and 127.4 / 255 gives back 127.4, which rounds to 127.
    const std::pair<float, int> cases[] = {
        {0.0f, 0},
        {0.5f, 128},
        {1.0f, 255},
        {1.5f, 255},
        {-0.3f, 0},
        {127.4f / 255, 127},
        {0.002f, 1},
    };
    for (const auto &[channel, expected] : cases) {
        const QColor color = QColor::fromRgbF(channel, channel, channel);
        EXPECT_EQ(ColorConversion::red8(color), expected) << channel;
        EXPECT_EQ(ColorConversion::green8(color), expected) << channel;
        EXPECT_EQ(ColorConversion::blue8(color), expected) << channel;
    }
}

TEST(EffectColorConversions, RgbAndToolkitColours)
{
    // Out-of-range channels keep only their low byte: 300 becomes 44 (300 − 256) and -1 becomes
    // 255. The result is opaque.
    EXPECT_EQ(RgbColorConversion::toColor(RgbColor(300, 0, -1)), QColor(44, 0, 255));
    EXPECT_EQ(RgbColorConversion::toColor(RgbColor(1, 2, 3)).alpha(), 255);
    // Alpha is ignored when going to RgbColor, and 0.5 rounds to 128.
    EXPECT_EQ(RgbColorConversion::fromColor(QColor::fromRgbF(0.5f, 0.0f, 1.0f, 0.25f)),
              RgbColor(128, 0, 255));

    const QColor halfTransparent(10, 20, 30, 128);
    const EffectColor fixed = EffectColorConversion::fromColor(halfTransparent);
    ASSERT_TRUE(fixed.is<EffectColor_RgbColor>());
    EXPECT_EQ(fixed.as<EffectColor_RgbColor>().field0(), RgbColor(10, 20, 30));
    // An RgbColor variant converts without the scheme's roles, so an empty scheme is enough; the
    // result is opaque even though the source was half transparent.
    const QColor back = EffectColorConversion::toColor(fixed, EffectColorScheme("s", "S", {}));
    EXPECT_EQ(back, QColor(10, 20, 30)) << "opaque, same channels";
}

TEST(EffectColorSchemeHelper, SevenPairsInRoleOrderWithBlackForMissingRoles)
{
    // Only two roles are set, inserted out of role order, to show that the helper orders by role
    // and fills the rest.
    quor::OrderedMap<ColorRole, RgbColor> roles;
    roles.insert(ColorRole::wash, RgbColor(1, 2, 3));
    roles.insert(ColorRole::primary, RgbColor(4, 5, 6));
    const auto colors = EffectColorSchemeHelper::colors(EffectColorScheme("s", "S", roles));
    // One pair for each of the seven roles, with role i at index i: primary at 0, wash at 5 and
    // custom at 6. Roles absent from the scheme get black.
    ASSERT_EQ(colors.size(), 7);
    for (qsizetype i = 0; i < colors.size(); ++i)
        EXPECT_EQ(colors[i].first, ColorRole(i));
    EXPECT_EQ(colors[0].second, RgbColor(4, 5, 6));
    EXPECT_EQ(colors[5].second, RgbColor(1, 2, 3));
    EXPECT_EQ(colors[6].second, RgbColor(0, 0, 0)) << "custom";
    EXPECT_EQ(colors[1].second, RgbColor(0, 0, 0));
}

TEST(ColorRoleLocalization, LabelsInEnglishAndFrench)
{
    const std::tuple<ColorRole, const char *, const char *> cases[] = {
        {ColorRole::primary, "Primary", "Primaire"},
        {ColorRole::secondary, "Secondary", "Secondaire"},
        {ColorRole::tertiary, "Tertiary", "Tertiaire"},
        {ColorRole::strobe, "Strobe", "Stroboscope"},
        {ColorRole::spot, "Spot", "Spot"},
        {ColorRole::wash, "Wash", "Lavage"},
        {ColorRole::custom, "Custom", "Personnalisée"},
    };
    // The current localisation is process-wide, so it is saved here and restored after both
    // languages have been checked.
    const QLocale previous = QLocale(AppLocalizations::of().localeName());
    AppLocalizations::setCurrent(QLocale(QLocale::English));
    for (const auto &[role, english, french] : cases)
        EXPECT_EQ(ColorRoleLocalization::displayName(role), QString::fromUtf8(english));
    AppLocalizations::setCurrent(QLocale(QLocale::French));
    for (const auto &[role, english, french] : cases)
        EXPECT_EQ(ColorRoleLocalization::displayName(role), QString::fromUtf8(french));
    AppLocalizations::setCurrent(previous);
}

} // namespace
