// Melee weapons: the palette texture lit in toon bands. "ink_look" 1 tints the blade with the
// fighter's "ink_color"; 0 (the neon look) keeps the palette and makes the ink colour glow instead.
@kind surface
uniform sampler2D palette;
uniform vec4 ink_color;
uniform float ink_look;

@fragment
void fragment_main() {
    vec3 base = texture(palette, UV).rgb;
    float lum = dot(base, vec3(0.3, 0.59, 0.11));
    vec3 ink = ink_color.rgb;
    ALBEDO = mix(base, mix(base, ink * (0.4 + lum), 0.55), ink_look);
    EMISSION = ink * (1.0 - ink_look) * smoothstep(0.55, 0.9, lum) * 1.6;
    ROUGHNESS = 0.35;
}
