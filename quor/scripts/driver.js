// Calls render for every light of a frame inside the JavaScript engine, which is far cheaper
// than a call from C++ per light, and writes the colours where the engine reads them. Whatever
// the program throws is caught here and handed back; an interruption cannot be caught. Evaluated
// before the program, so that it holds the standard objects it uses even if the program replaces
// them.
(function() {
"use strict";
const freezeObject = Object.freeze;
const keysOf = Object.keys;
const Channels = Uint8ClampedArray;
const Failure = TypeError;
const text = String;
function freeze(value)
{
    if (value !== null && typeof value === "object") {
        const keys = keysOf(value);
        for (let i = 0; i < keys.length; ++i)
            freeze(value[keys[i]]);
        freezeObject(value);
    }
    return value;
}
return function(render, count) {
    const light = {index : 0, count : count, position : 0};
    const audio = {};
    const colors = new Channels(3 * count);
    let params = freeze({});
    let scheme = freeze({});
    return {
        audio : audio,
        colors : colors.buffer,
        setInputs : function(newParams, newScheme) {
            params = freeze(newParams);
            scheme = freeze(newScheme);
        },
        frame : function(time) {
            try {
                for (let i = 0; i < count; ++i) {
                    light.index = i;
                    light.count = count;
                    light.position = count > 1 ? i / (count - 1) : 0;
                    const color = render(light, params, scheme, audio, time);
                    if (color === null || typeof color !== "object")
                        throw new Failure("render() returned " + text(color)
                                          + " instead of a colour {r, g, b}");
                    colors[3 * i] = color.r;
                    colors[3 * i + 1] = color.g;
                    colors[3 * i + 2] = color.b;
                }
            } catch (error) {
                return {error : error};
            }
            return null;
        }
    };
};
})()
