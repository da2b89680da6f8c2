// The calligraphy brush, coloured along its length (model x): a lacquered handle up to
// "ferrule_start", a ridged metal ferrule up to "head_start", then bristles to "tip_x" that soak up
// "ink_color" toward the tip as "ink_amount" (0..1) rises.
@kind surface
uniform vec4 ink_color;
uniform float ink_amount;
uniform float ferrule_start;
uniform float head_start;
uniform float tip_x;

@fragment
void fragment_main() {
    float x = LOCAL_POSITION.x;
    vec3 handle = vec3(0.32, 0.16, 0.07) * (0.85 + 0.15 * sin(x * 60.0));
    vec3 ferrule = vec3(0.72, 0.62, 0.38) * (0.8 + 0.2 * step(0.5, fract(x * 90.0)));
    float along = clamp((x - head_start) / max(tip_x - head_start, 1e-3), 0.0, 1.0);
    float soak = smoothstep(1.0 - clamp(ink_amount, 0.0, 1.0), 1.0, along + 0.15 * clamp(ink_amount, 0.0, 1.0));
    vec3 bristle = mix(vec3(0.93, 0.9, 0.82), ink_color.rgb, max(soak, 0.25 * along));
    vec3 c = x < ferrule_start ? handle : (x < head_start ? ferrule : bristle);
    ALBEDO = c;
    ROUGHNESS = x < ferrule_start ? 0.3 : (x < head_start ? 0.2 : 0.9);
}
