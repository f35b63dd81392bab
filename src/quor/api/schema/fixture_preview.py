from schema import *

module("fixture_preview")

FixturePreview = opaque("FixturePreview")

# One frame of a preview: a colour per light of the simulated strip, in strip order.
plain("LightData", [
    field("lightColors", list_of("RgbColor")),
])

op("FixturePreview_create", "async", "static:FixturePreview.create",
   args=[arg("numLights", "u32")], result=FixturePreview)
op("FixturePreview_run_effect", "async", "method:FixturePreview.runEffect",
   args=[arg("that", FixturePreview), arg("effect", "Effect")], error="EffectError")
op("FixturePreview_run_effect_mix", "async", "method:FixturePreview.runEffectMix",
   args=[arg("that", FixturePreview), arg("effectMix", "EffectMix")], error="EngineException")
op("FixturePreview_set_color_scheme", "async", "method:FixturePreview.setColorScheme",
   args=[arg("that", FixturePreview), arg("colorScheme", "EffectColorScheme")],
   error="EngineException")
op("FixturePreview_stream", "stream", "method:FixturePreview.stream",
   args=[arg("that", FixturePreview), arg("sink", sink("LightData"))])
op("FixturePreview_delete", "async", "method:FixturePreview.delete",
   args=[arg("that", FixturePreview)])
