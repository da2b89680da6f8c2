// Copies a picture (stretching it to the target); u_flip turns it upside down, so that pictures
// drawn for sub-viewports keep their top row first like every loaded image.
in vec2 v_uv;
out vec4 frag_color;
uniform sampler2D u_source;
uniform bool u_flip;
void main() { frag_color = texture(u_source, u_flip ? vec2(v_uv.x, 1.0 - v_uv.y) : v_uv); }
