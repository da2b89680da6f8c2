// The shadow pass: depth only; alpha-scissored surfaces cut their holes here too.
#ifdef ALPHA_SCISSOR
in vec2 v_uv;
uniform vec4 u_albedo;
uniform sampler2D u_albedo_texture;
uniform float u_alpha_scissor;
void main() {
    if ((texture(u_albedo_texture, v_uv) * u_albedo).a < u_alpha_scissor) discard;
}
#else
void main() {}
#endif
