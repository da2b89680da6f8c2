// The manga filter: the picture in ink greys with a dot screen in the mid tones and dark contour
// lines where brightness changes sharply. In a dark picture (the night arena) the tones are first
// lifted by the brightness around each pixel, so the dark scene becomes a dot screen instead of solid
// black and the black outlines of the fighters still stand out against it; where the surroundings are
// bright enough (the day arena) nothing is lifted.
@kind screen

float luma(vec2 uv) { return dot(texture(SCREEN_TEXTURE, uv).rgb, vec3(0.3, 0.59, 0.11)); }

@fragment
void fragment_main() {
    vec2 px = SCREEN_PIXEL_SIZE;
    // The surroundings' brightness, 40 px away on the diagonals (far enough that a dark object in a
    // bright scene is not lifted).
    vec2 r = px * 40.0;
    float around = 0.25 * (luma(SCREEN_UV + vec2(r.x, r.y)) + luma(SCREEN_UV + vec2(-r.x, r.y)) +
                           luma(SCREEN_UV + vec2(r.x, -r.y)) + luma(SCREEN_UV + vec2(-r.x, -r.y)));
    float gain = clamp(0.3 / max(around, 1e-3), 1.0, 3.5);
    float l = min(luma(SCREEN_UV) * gain, 1.0);
    float gx = luma(SCREEN_UV + vec2(px.x, 0.0)) - luma(SCREEN_UV - vec2(px.x, 0.0));
    float gy = luma(SCREEN_UV + vec2(0.0, px.y)) - luma(SCREEN_UV - vec2(0.0, px.y));
    float edge = smoothstep(0.08, 0.2, length(vec2(gx, gy)) * gain);
    // Dots on a 45-degree grid, larger where the picture is darker.
    vec2 cell = mat2(0.7071, -0.7071, 0.7071, 0.7071) * (FRAGCOORD.xy / 5.0);
    float d = length(fract(cell) - 0.5);
    float dots = step(d, (1.0 - l) * 0.6);
    float ink = l > 0.75 ? 1.0 : (l < 0.12 ? 0.08 : mix(1.0, 0.15, dots));
    ink = mix(ink, 0.05, edge);
    COLOR = vec4(vec3(ink), 1.0);
}
