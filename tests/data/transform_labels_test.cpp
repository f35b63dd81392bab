/*
 * Checks the English and French labels of blend modes, transform targets, curve types, bindings,
 * axis ticks and EQ binding options. It also checks that
 * `TransformBindingUtil::withEqBindingOption` swaps the option only on band bindings, and covers
 * the conversions, copies and deep copy of curve keys. The fixture switches the global locale
 * inside each label check and puts the earlier one back after every test.
 */
#include "data/curve_extensions.h"
#include "data/effect_mix_extensions.h"
#include "data/transform_extensions.h"
#include "l10n/app_localizations.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Labels of every value in both languages.
class TransformLabels : public ::testing::Test
{
protected:
    // Restores the locale captured when the fixture was built, so a test that ends on French
    // leaves no trace in the tests after it.
    void TearDown() override { AppLocalizations::setCurrent(m_previous); }

    // `label` is a callable, not a string, so it is evaluated again after each locale switch.
    // English is checked first, then French, which leaves French current until `TearDown` runs.
    template<class Label>
    static void expectLabels(const Label &label, const char *english, const char *french)
    {
        AppLocalizations::setCurrent(QLocale(QLocale::English));
        EXPECT_EQ(label().toStdString(), english);
        AppLocalizations::setCurrent(QLocale(QLocale::French));
        EXPECT_EQ(label().toStdString(), french);
    }

private:
    // Initialised when the fixture is constructed, before any test body has changed the locale.
    QLocale m_previous = QLocale(AppLocalizations::of().localeName());
};

TEST_F(TransformLabels, BlendModes)
{
    // Each entry holds a value, its English label and its French label. The dodge label ends with
    // an en dash written as an escape.
    const std::tuple<Blend, const char *, const char *> cases[] = {
        {Blend::normal, "Normal", "Normal"},
        {Blend::add, "Add", "Ajouter"},
        {Blend::screen, "Screen", "Superposition"},
        {Blend::dodge, "Dodge", "Densité linéaire \u2013"},
        {Blend::burn, "Burn", "Densité linéaire +"},
        {Blend::lighten, "Lighten", "Éclaircir"},
        {Blend::darken, "Darken", "Obscurcir"},
    };
    for (const auto &[blend, english, french] : cases) {
        // Every case runs inside one test, so the trace names the failing case in the output.
        SCOPED_TRACE(english);
        expectLabels([blend] { return BlendToString::toLocalizedString(blend); }, english, french);
    }
}

TEST_F(TransformLabels, TargetsAndCurveTypes)
{
    const std::tuple<Target, const char *, const char *> targets[] = {
        {Target::opacity, "Opacity", "Opacité"},
        {Target::brightness, "Brightness", "Luminosité"},
        {Target::saturation, "Saturation", "Saturation"},
        {Target::hue, "Hue", "Teinte"},
    };
    for (const auto &[target, english, french] : targets) {
        SCOPED_TRACE(english);
        expectLabels([target] { return TargetToString::toLocalizedString(target); },
                     english,
                     french);
    }
    const std::tuple<CurveType, const char *, const char *> types[] = {
        {CurveType::lowPass, "Low Pass", "Passe-bas"},
        {CurveType::highPass, "High Pass", "Passe-haut"},
        {CurveType::bandPass, "Band Pass", "Passe-bande"},
        {CurveType::custom, "Custom", "Personnalisé"},
    };
    for (const auto &[type, english, french] : types) {
        SCOPED_TRACE(english);
        expectLabels([type] { return CurveTypeToString::toLocalizedString(type); }, english, french);
    }
}

TEST_F(TransformLabels, BindingsWhateverTheirOption)
{
    // The EQ band bindings carry an option that the label ignores: `EqLow` with `instant` and with
    // `average5` both read "Low" / "Basses".
    const std::tuple<Binding, const char *, const char *> cases[] = {
        {Binding_Beat(), "Beat", "Battement"},
        {Binding_Downbeat(), "Downbeat", "Temps fort"},
        {Binding_EqHigh(EqBindingOption::instant), "High", "Hautes"},
        {Binding_EqMidHigh(EqBindingOption::average3), "High Mid", "Médium-aiguës"},
        {Binding_EqMidLow(EqBindingOption::average1), "Low Mid", "Médium-graves"},
        {Binding_EqLow(EqBindingOption::instant), "Low", "Basses"},
        {Binding_EqLow(EqBindingOption::average5), "Low", "Basses"},
        // Only the engine makes these; a label keeps every view that meets them working.
        {Binding_Highs(), "Highs", "Aigus"},
        {Binding_MidHighs(), "High Mids", "Médiums aigus"},
        {Binding_MidLows(), "Low Mids", "Médiums graves"},
        {Binding_Lows(), "Lows", "Graves"},
    };
    for (const auto &[binding, english, french] : cases) {
        // A binding is not a string, so the trace uses its own text form.
        SCOPED_TRACE(binding.toString().toStdString());
        // The binding is captured by reference; the lambda is only called within this
        // `expectLabels` call.
        expectLabels([&binding] { return BindingToString::toLocalizedString(binding); },
                     english,
                     french);
    }

    // The tick labels are joined with '|' so the whole list compares as one string. Beat and
    // downbeat get three ticks: "Half", the binding's own name, then "Half" again.
    expectLabels([] { return BindingAxisLabels::tickLabels(Binding_Beat()).join(u'|'); },
                 "Half|Beat|Half",
                 "Demi|Battement|Demi");
    expectLabels([] { return BindingAxisLabels::tickLabels(Binding_Downbeat()).join(u'|'); },
                 "Half|Downbeat|Half",
                 "Demi|Temps fort|Demi");
    // Band bindings, including the engine-made `Lows`, get no tick labels at all.
    EXPECT_TRUE(BindingAxisLabels::tickLabels(Binding_EqLow(EqBindingOption::instant)).isEmpty());
    EXPECT_TRUE(BindingAxisLabels::tickLabels(Binding_Lows()).isEmpty());

    // These labels are the same in both languages. The array must list them in enum order, since
    // index `i` is cast straight to `EqBindingOption`.
    const char *options[] = {"1/60s", "1/5s", "2/5s", "3/5s", "4/5s", "1s"};
    for (qint32 i = 0; i < quor::enumCount<EqBindingOption>; ++i) {
        expectLabels([i] { return EqBindingOptionLabel::label(EqBindingOption(i)); },
                     options[i],
                     options[i]);
    }
}

TEST(TransformBindingUtil, ChangesTheOptionOfBandBindingsOnly)
{
    // Each of the four band bindings keeps its band and takes the new option, e.g. `EqHigh` goes
    // from `instant` to `average5`.
    EXPECT_EQ(TransformBindingUtil::withEqBindingOption(Binding_EqHigh(EqBindingOption::instant),
                                                        EqBindingOption::average5),
              Binding(Binding_EqHigh(EqBindingOption::average5)));
    EXPECT_EQ(TransformBindingUtil::withEqBindingOption(Binding_EqMidHigh(EqBindingOption::average5),
                                                        EqBindingOption::instant),
              Binding(Binding_EqMidHigh(EqBindingOption::instant)));
    EXPECT_EQ(TransformBindingUtil::withEqBindingOption(Binding_EqMidLow(EqBindingOption::average1),
                                                        EqBindingOption::average2),
              Binding(Binding_EqMidLow(EqBindingOption::average2)));
    EXPECT_EQ(TransformBindingUtil::withEqBindingOption(Binding_EqLow(EqBindingOption::average4),
                                                        EqBindingOption::average3),
              Binding(Binding_EqLow(EqBindingOption::average3)));

    // Bindings without an option must throw `std::invalid_argument`, whose text names the binding.
    const std::pair<Binding, const char *> refused[] = {
        {Binding_Beat(), "Binding Binding.beat() does not support EqBindingOption"},
        {Binding_Downbeat(), "Binding Binding.downbeat() does not support EqBindingOption"},
        {Binding_Lows(), "Binding Binding.lows() does not support EqBindingOption"},
    };
    for (const auto &[binding, message] : refused) {
        // `ADD_FAILURE` is reached only when no exception is thrown; an exception of another type
        // escapes the loop and fails the test.
        try {
            TransformBindingUtil::withEqBindingOption(binding, EqBindingOption::average1);
            ADD_FAILURE() << message;
        } catch (const std::invalid_argument &e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
}

TEST(CurveExtras, KeysSamplesAndCopies)
{
    // A sample becomes a key at the same point with Bezier interpolation, whose parameter here
    // equals the sample's value, 0.8.
    const Key key = SampleConversion::toKey(Sample(0.5, 0.8));
    EXPECT_EQ(key, Key(0.5, 0.8, Interpolation_Bezier(0.8)));
    EXPECT_EQ(SampleConversion::toOffset(Sample(0.25, 0.75)), QPointF(0.25, 0.75));
    EXPECT_EQ(KeyExtras::toOffset(key), QPointF(0.5, 0.8));

    // With no overrides the copy equals the key. Named fields replace only themselves: `{.value =
    // 0.1}` keeps t 0.5 and `Bezier(0.8)`.
    EXPECT_EQ(KeyExtras::copyWith(key), key);
    EXPECT_EQ(KeyExtras::copyWith(key, {.value = 0.1}), Key(0.5, 0.1, Interpolation_Bezier(0.8)));
    EXPECT_EQ(KeyExtras::copyWith(key, {.t = 1, .interpolation = Interpolation_Linear()}),
              Key(1, 0.8, Interpolation_Linear()));

    const Curve curve({Key(0, 0, Interpolation_Step(0.5)), key, Key(1, 1, Interpolation_Cosine())});
    const Curve copy = CurveExtras::deepCopy(curve);
    EXPECT_EQ(copy, curve);
    // A plain copy of a Qt container shares its data implicitly; `deepCopy` must give the new
    // curve its own key list, so both sharing and the data pointer are checked.
    EXPECT_FALSE(copy.field0().isSharedWith(curve.field0())) << "a key list of its own";
    EXPECT_NE(copy.field0().constData(), curve.field0().constData());
}

} // namespace
