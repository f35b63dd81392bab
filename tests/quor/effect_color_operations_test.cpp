/*
 * Tests the colour scheme API against a running engine: fresh schemes from create, store round
 * trips that keep role order, replacement and deletion with their error texts, channel narrowing,
 * and getColor's HSV modifiers. Stored schemes are looked up only through readAll, so every check
 * about storage goes through the full list the engine returns. The getColor and conversion tests
 * use schemes built in memory and never written, so they depend only on the scheme's own role map
 * and not on the store.
 */
#include "data/effect_color_extensions.h"
#include "effect_test_samples.h"
#include "support/await.h"
#include "support/engine_failure.h"
#include "support/engine_test.h"
#include "support/ids.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class ColorSchemeOperations : public test::EngineTest
{
protected:
    // Finds a stored scheme by reading the whole list and scanning for the id. It returns nullopt
    // when no scheme matches, which the deletion checks rely on, and a copy of the first match
    // otherwise.
    static std::optional<EffectColorScheme> stored(const QString &id)
    {
        const QList<EffectColorScheme> all = test::await(EffectColorScheme::readAll());
        const auto found = std::find_if(all.begin(), all.end(), [&](const auto &s) {
            return s.id() == id;
        });
        return found == all.end() ? std::nullopt : std::optional(*found);
    }
};

TEST_F(ColorSchemeOperations, CreateGivesFreshUnstoredSchemesWithSixRoles)
{
    const EffectColorScheme first = EffectColorScheme::create();
    // A second create must produce a different id, so ids are not fixed or reused between calls.
    EXPECT_NE(first.id(), EffectColorScheme::create().id());
    EXPECT_EQ(first.roles().size(), 6);
    EXPECT_FALSE(first.roles().contains(ColorRole::custom));
    // Creating a scheme must not store it; only write does.
    EXPECT_FALSE(stored(first.id()).has_value());
}

TEST_F(ColorSchemeOperations, SchemesRoundTripKeepTheirOrderAndAreDeleted)
{
    quor::OrderedMap<ColorRole, RgbColor> everyRole;
    // Roles are inserted from the last enum value down to zero, so a store that sorted by role
    // would fail the entries() order check below.
    for (qint32 i = quor::enumCount<ColorRole> - 1; i >= 0; --i)
        everyRole.insert(ColorRole(i), RgbColor(i, 255 - i, 2 * i));
    // Three shapes: a full sample, every role with a non-ASCII name, and an empty name with no
    // roles at all.
    const EffectColorScheme cases[] = {
        test::sampleScheme(test::uniqueId("sample")),
        EffectColorScheme(test::uniqueId("every"), QStringLiteral("Tous les rôles ✨"), everyRole),
        EffectColorScheme(test::uniqueId("empty"), QString(), {}),
    };
    for (const EffectColorScheme &scheme : cases)
        test::await(scheme.write());
    for (const EffectColorScheme &scheme : cases) {
        const std::optional<EffectColorScheme> read = stored(scheme.id());
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, scheme);
        // Equality alone may not look at order, so the entry lists are compared as well.
        EXPECT_EQ(read->roles().entries(), scheme.roles().entries()) << "in the order written";
    }

    // A replacement keeps its place; a new scheme goes last.
    const EffectColorScheme renamed = cases[0].copyWith({.name = QStringLiteral("Renamed")});
    test::await(renamed.write());
    const QStringList ids = test::idsOf(test::await(EffectColorScheme::readAll()));
    // The renamed scheme was written after cases[2], yet it must still sit before it, because
    // writing an existing id replaces it in place.
    EXPECT_LT(ids.indexOf(cases[0].id()), ids.indexOf(cases[2].id()));
    EXPECT_EQ(stored(cases[0].id()), renamed);

    test::await(renamed.delete_());
    EXPECT_FALSE(stored(renamed.id()).has_value());
    // A second delete of the same id fails, and the message names the id.
    EXPECT_EQ(test::engineFailureText(renamed.delete_()),
              QStringLiteral("EngineException(no colour scheme has the id %1)").arg(renamed.id()));
    // Writing with an empty id is refused before anything is stored.
    EXPECT_EQ(test::engineFailureText(test::sampleScheme(QString()).write()),
              QStringLiteral("EngineException(a colour scheme needs an id to be stored)"));
}

TEST_F(ColorSchemeOperations, ChannelsTravelAsTheirLow8Bits)
{
    quor::OrderedMap<ColorRole, RgbColor> roles;
    // Channels outside 0 to 255 are stored as their low 8 bits: 300 is 256 + 44, so it becomes 44;
    // -1 becomes 255; and 256 becomes 0.
    roles.insert(ColorRole::primary, RgbColor(300, -1, 256));
    const EffectColorScheme scheme(test::uniqueId("bits"), QStringLiteral("Bits"), roles);
    test::await(scheme.write());
    // The black fallback of value() only shows up if the role was lost; the expected colour is the
    // narrowed one.
    EXPECT_EQ(stored(scheme.id())->roles().value(ColorRole::primary, RgbColor(0, 0, 0)),
              RgbColor(44, 255, 0));
}

TEST_F(ColorSchemeOperations, GetColorAppliesTheModifierInHsv)
{
    quor::OrderedMap<ColorRole, RgbColor> roles;
    roles.insert(ColorRole::primary, RgbColor(255, 0, 0));
    roles.insert(ColorRole::secondary, RgbColor(255, 0, 255));  // hue 300
    roles.insert(ColorRole::tertiary, RgbColor(128, 128, 128)); // no saturation
    roles.insert(ColorRole::spot, RgbColor(200, 100, 50));
    const EffectColorScheme scheme("get", "Get", roles);

    // The helper takes its arguments in the order value, saturation, hue, matching ColorModifier's
    // constructor.
    const auto modifier = [](std::optional<double> value,
                             std::optional<double> saturation,
                             std::optional<double> hue) {
        return ColorModifier(value, saturation, hue);
    };
    struct Case
    {
        const char *name;
        ColorReference reference;
        RgbColor expected;
    };
    // The expected colours show that each modifier is added to the HSV component and then clamped
    // to [0, 1], while hue wraps. Red at saturation 1 with -0.5 gives 0.5, so (255, 128, 128)
    // after rounding 127.5. Spot has saturation 0.75, and -2 clamps to 0, giving grey 200. A hue
    // of 960 is 720 + 240, so blue. Secondary at 300 plus 120 wraps to 60, giving yellow. A
    // missing role reads as black, and NaN parts leave the colour unchanged.
    const Case cases[] = {
        {"no modifier", ColorReference(ColorRole::spot, std::nullopt), RgbColor(200, 100, 50)},
        {"empty modifier",
         ColorReference(ColorRole::spot, modifier({}, {}, {})),
         RgbColor(200, 100, 50)},
        {"missing role is black",
         ColorReference(ColorRole::custom, std::nullopt),
         RgbColor(0, 0, 0)},
        {"saturation down",
         ColorReference(ColorRole::primary, modifier({}, -0.5, {})),
         RgbColor(255, 128, 128)},
        {"saturation to zero",
         ColorReference(ColorRole::primary, modifier({}, -1.0, {})),
         RgbColor(255, 255, 255)},
        {"saturation clamped above",
         ColorReference(ColorRole::primary, modifier({}, 3.0, {})),
         RgbColor(255, 0, 0)},
        {"saturation clamped below",
         ColorReference(ColorRole::spot, modifier({}, -2.0, {})),
         RgbColor(200, 200, 200)},
        {"grey gains saturation at hue 0",
         ColorReference(ColorRole::tertiary, modifier({}, 0.5, {})),
         RgbColor(128, 64, 64)},
        {"hue 120",
         ColorReference(ColorRole::primary, modifier({}, {}, 120.0)),
         RgbColor(0, 255, 0)},
        {"hue -120",
         ColorReference(ColorRole::primary, modifier({}, {}, -120.0)),
         RgbColor(0, 0, 255)},
        {"hue 180",
         ColorReference(ColorRole::primary, modifier({}, {}, 180.0)),
         RgbColor(0, 255, 255)},
        {"hue across 360",
         ColorReference(ColorRole::secondary, modifier({}, {}, 120.0)),
         RgbColor(255, 255, 0)},
        {"hue 720 + 240",
         ColorReference(ColorRole::primary, modifier({}, {}, 960.0)),
         RgbColor(0, 0, 255)},
        {"saturation and hue",
         ColorReference(ColorRole::primary, modifier({}, -0.5, 120.0)),
         RgbColor(128, 255, 128)},
        {"value down",
         ColorReference(ColorRole::primary, modifier(-0.5, {}, {})),
         RgbColor(128, 0, 0)},
        {"not a number ignored",
         ColorReference(ColorRole::spot, modifier({}, std::nan(""), std::nan(""))),
         RgbColor(200, 100, 50)},
    };
    for (const Case &c : cases) {
        // Labels any failure with the case name, because all cases share one EXPECT line.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scheme.getColor(c.reference), c.expected);
    }
}

TEST_F(ColorSchemeOperations, FromRgbAndConversionThroughTheScheme)
{
    // fromRgb is asynchronous and must yield the same value as the plain RGB helper, including at
    // both ends of the channel range.
    EXPECT_EQ(test::await(EffectColor::fromRgb(0, 0, 0)), test::rgb(0, 0, 0));
    EXPECT_EQ(test::await(EffectColor::fromRgb(1, 128, 255)), test::rgb(1, 128, 255));

    const EffectColorScheme scheme = test::sampleScheme("s");
    // A reference is resolved through the scheme; in the sample scheme the tertiary role is pure
    // blue.
    EXPECT_EQ(EffectColorConversion::toColor(test::reference(ColorRole::tertiary), scheme),
              QColor(0, 0, 255));
    EXPECT_EQ(EffectColorConversion::toColor(test::reference(ColorRole::primary,
                                                             ColorModifier(std::nullopt,
                                                                           std::nullopt,
                                                                           120.0)),
                                             scheme),
              QColor(0, 255, 0));
    // A direct RGB colour skips the scheme, but its channels still narrow to the low 8 bits: 300
    // becomes 44.
    EXPECT_EQ(EffectColorConversion::toColor(test::rgb(300, 1, 2), scheme), QColor(44, 1, 2));
}

} // namespace
