from schema import *

module("transform")

# Not the order of the CurveParameters tags: custom comes last here.
enum("CurveType", ["lowPass", "highPass", "bandPass", "custom"])

enum("Target", ["opacity", "brightness", "saturation", "hue"])

enum("EqBindingOption", ["instant", "average1", "average2", "average3", "average4", "average5"])

union("Interpolation", [
    variant("step", field("field0", "f64", offset=8)),
    variant("linear"),
    variant("cosine"),
    variant("catmullRom"),
    variant("bezier", field("field0", "f64", offset=8)),
    variant("strokeBezier", field("field0", "f64", offset=8), field("field1", "f64", offset=16)),
], size=24)

plain("Key", [
    field("t", "f64", offset=0),
    field("value", "f64", offset=8),
    field("interpolation", "Interpolation", offset=16),
], size=40)

plain("Sample", [
    field("x", "f64"),
    field("y", "f64"),
])

value("Curve", [
    field("field0", list_of("Key"), offset=0),
], size=8)

union("CurveParameters", [
    variant("custom"),
    variant("lowPass", field("frequency", "f64", offset=8), field("width", "f64", offset=16),
            field("min", "f64", offset=24), field("max", "f64", offset=32)),
    variant("highPass", field("frequency", "f64", offset=8), field("width", "f64", offset=16),
            field("min", "f64", offset=24), field("max", "f64", offset=32)),
    variant("bandPass", field("frequencyA", "f64", offset=8), field("widthA", "f64", offset=16),
            field("frequencyB", "f64", offset=24), field("widthB", "f64", offset=32),
            field("min", "f64", offset=40), field("max", "f64", offset=48)),
], size=56)

union("Binding", [
    variant("beat"),
    variant("downbeat"),
    variant("eqHigh", field("field0", "EqBindingOption", offset=4)),
    variant("eqMidHigh", field("field0", "EqBindingOption", offset=4)),
    variant("eqMidLow", field("field0", "EqBindingOption", offset=4)),
    variant("eqLow", field("field0", "EqBindingOption", offset=4)),
    variant("highs"),
    variant("midHighs"),
    variant("midLows"),
    variant("lows"),
], size=8)

value("LayerTransform", [
    field("curve", "Curve", offset=0),
    field("curveParameters", "CurveParameters", offset=8),
    field("binding", "Binding", offset=64),
    field("target", "Target", offset=72),
], size=80)

op("curve_from_parameters", "sync", "static:Curve.fromParameters",
   args=[arg("parameters", "CurveParameters")], result="Curve")
# Every caller samples the whole input range with 100 points.
op("curve_interpolate", "async", "method:Curve.interpolate",
   args=[arg("that", "Curve"), arg("start", "f64", fixed="0.0"), arg("end", "f64", fixed="1.0"),
         arg("count", "u32", fixed="100")],
   result=list_of("Sample"))
op("curve_parameters_curve_type", "sync", "method:CurveParameters.curveType",
   args=[arg("that", "CurveParameters")], result="CurveType")
op("curve_parameters_from_type", "sync", "static:CurveParameters.fromType",
   args=[arg("curveType", "CurveType")], result="CurveParameters")
op("layer_transform_create", "async", "static:LayerTransform.create",
   args=[arg("parameters", "CurveParameters")], result="LayerTransform")
