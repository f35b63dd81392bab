// The helper functions every program can call. They refer to each other inside this closure, so
// a program that defines a function of the same name changes only its own calls.
(function(global) {
"use strict";
function rgb(r, g, b)
{
    return {r : r, g : g, b : b};
}
function clamp(x, low, high)
{
    return Math.min(Math.max(x, low), high);
}
function lerp(a, b, t)
{
    return a + (b - a) * t;
}
function fract(x)
{
    return x - Math.floor(x);
}
function smoothstep(edge0, edge1, x)
{
    const t = clamp((x - edge0) / (edge1 - edge0), 0, 1);
    return t * t * (3 - 2 * t);
}
function wave(x)
{
    return 0.5 - 0.5 * Math.cos(2 * Math.PI * x);
}
function hsv(h, s, v)
{
    const sector = fract(h / 360) * 6;
    const value = clamp(v, 0, 1) * 255;
    const chroma = value * clamp(s, 0, 1);
    const x = chroma * (1 - Math.abs((sector % 2) - 1));
    const m = value - chroma;
    const i = Math.floor(sector);
    return rgb([ chroma, x, 0, 0, x, chroma ][i] + m,
               [ x, chroma, chroma, x, 0, 0 ][i] + m,
               [ 0, 0, x, chroma, chroma, x ][i] + m);
}
function mixColor(a, b, t)
{
    return rgb(lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t));
}
function scaleColor(color, factor)
{
    return rgb(color.r * factor, color.g * factor, color.b * factor);
}
function paletteAt(palette, x)
{
    if (palette.length === 0)
        return rgb(0, 0, 0);
    const place = fract(x) * palette.length;
    const i = Math.floor(place);
    return mixColor(palette[i], palette[(i + 1) % palette.length], place - i);
}
const builtins = {
    rgb : rgb,
    hsv : hsv,
    mixColor : mixColor,
    scaleColor : scaleColor,
    paletteAt : paletteAt,
    clamp : clamp,
    lerp : lerp,
    fract : fract,
    smoothstep : smoothstep,
    wave : wave
};
Object.keys(builtins).forEach(function(name) { global[name] = builtins[name]; });
})(this)
