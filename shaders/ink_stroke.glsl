// A painted stroke band: the stroke texture's coverage (u along the stroke, v across it) in
// "ink_color", roughened by "noise_tex"; "dissolve" (0..1) eats it away through the noise, offset
// by "seed" so no two strokes crumble alike. The vertex alpha fades the ends.
@kind surface
@options unshaded cull_none transparent depth_write_off no_shadows
uniform sampler2D noise_tex;
uniform sampler2D stroke_tex;
uniform vec4 ink_color;
uniform float seed;
uniform float dissolve;

@fragment
void fragment_main() {
    float cover = texture(stroke_tex, UV).a;
    float n = texture(noise_tex, UV * vec2(3.0, 1.0) + vec2(seed * 0.137, seed * 0.311)).a;
    float edge = smoothstep(0.0, 0.12, min(UV.y, 1.0 - UV.y));
    float a = cover * COLOR.a * mix(0.8, 1.0, n) * edge;
    if (dissolve > 0.0) a *= smoothstep(dissolve - 0.05, dissolve + 0.05, n);
    ALBEDO = ink_color.rgb * mix(0.85, 1.05, n);
    ALPHA = a * ink_color.a;
}
