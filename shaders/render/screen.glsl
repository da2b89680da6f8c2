// The frame of a screen shader: fragment_main reads SCREEN_TEXTURE at SCREEN_UV and sets COLOR.
#include "common.glsl"
in vec2 v_uv;
out vec4 frag_color;
uniform sampler2D u_screen;
uniform vec2 u_screen_pixel_size;
#define SCREEN_TEXTURE u_screen
#define SCREEN_PIXEL_SIZE u_screen_pixel_size
vec2 SCREEN_UV;
vec2 UV;
vec4 COLOR;
vec4 FRAGCOORD;

USER_COMMON_CODE
USER_FRAGMENT_CODE

void main() {
    SCREEN_UV = v_uv;
    UV = v_uv;
    FRAGCOORD = gl_FragCoord;
    COLOR = texture(u_screen, v_uv);
    fragment_main();
    frag_color = COLOR;
}
