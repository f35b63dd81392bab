// Called for every light on every frame; returns the light's colour.
function render(light, params, colors, audio, time)
{
    const level = 1 - 0.4 * audio.beatPhase;
    return scaleColor(colors.primary, level);
}
