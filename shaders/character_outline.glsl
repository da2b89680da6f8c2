// The fighters' outline: an inverted hull tinted by a darkened sample of the body texture.
@kind surface
@options unshaded cull_front no_shadows no_fog
uniform sampler2D albedo_tex;

@vertex
void vertex_main() { VERTEX += normalize(NORMAL) * 0.006; }

@fragment
void fragment_main() { ALBEDO = texture(albedo_tex, UV).rgb * 0.12 + vec3(0.01); }
