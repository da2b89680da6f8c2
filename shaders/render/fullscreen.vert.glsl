// One triangle that covers the screen; v_ndc and v_uv for the fragment stage. With AT_FAR_PLANE
// defined it lies on the far plane (the sky, drawn after the opaque objects).
out vec2 v_ndc;
out vec2 v_uv;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
    v_ndc = p;
    v_uv = p * 0.5 + 0.5;
#ifdef AT_FAR_PLANE
    // On the far plane: a depth test lets it through only where nothing was drawn.
    gl_Position = vec4(p, 1.0, 1.0);
#else
    gl_Position = vec4(p, 0.0, 1.0);
#endif
}
