// Cel-shaded fighter skin: two light bands and a soft rim over the body texture. "hue_shift" turns
// the hue (turns, 0..1), "manga" (0 or 1) posterises to ink greys, "flash" (0..1) blends to white.
@kind surface
@options unshaded
uniform sampler2D albedo_tex;
uniform float hue_shift;
uniform float manga;
uniform float flash;

vec3 shift_hue(vec3 c, float turns) {
    const vec3 k = vec3(0.57735);
    float a = turns * 6.2831853;
    return c * cos(a) + cross(k, c) * sin(a) + k * dot(k, c) * (1.0 - cos(a));
}

@fragment
void fragment_main() {
    vec3 base = texture(albedo_tex, UV).rgb * ALBEDO;
    base = clamp(shift_hue(base, hue_shift), 0.0, 1.0);
    float ndl = dot(NORMAL, sun_vector());
    ndl *= sun_shadow_facing(ndl);
    float band = ndl > 0.35 ? 1.0 : (ndl > -0.1 ? 0.72 : 0.5);
    vec3 lit = base * (ambient_light() + sun_color() * band);
    float rim = pow(1.0 - clamp(dot(NORMAL, VIEW), 0.0, 1.0), 3.0) * 0.35;
    lit += vec3(rim) * step(0.0, ndl);
    if (manga > 0.5) {
        float g = dot(lit, vec3(0.3, 0.59, 0.11));
        lit = vec3(g > 0.6 ? 0.95 : (g > 0.3 ? 0.6 : 0.15));
    }
    ALBEDO = mix(lit, vec3(1.0), clamp(flash, 0.0, 1.0));
}
