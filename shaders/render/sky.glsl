// The procedural sky, drawn behind everything on a full-screen triangle.
#include "common.glsl"
in vec2 v_ndc;
out vec4 frag_color;
uniform mat4 u_inverse_view_projection;
uniform vec3 u_sky_top;
uniform vec3 u_sky_horizon;
uniform vec3 u_ground_horizon;
uniform vec3 u_ground_bottom;
uniform float u_sky_curve;
uniform float u_ground_curve;
uniform float u_sky_energy;
uniform bool u_sun_enabled;
uniform vec3 u_sun_direction;  // the way the light travels
uniform vec3 u_sun_color;
uniform float u_sun_angle_max;  // radians
uniform float u_sun_curve;

void main() {
    vec4 far = u_inverse_view_projection * vec4(v_ndc, 1.0, 1.0);
    vec4 near = u_inverse_view_projection * vec4(v_ndc, -1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - near.xyz / near.w);
    float elev = asin(clamp(dir.y, -1.0, 1.0)) / 1.5707963;  // -1 .. 1
    vec3 c;
    if (elev >= 0.0)
        c = mix(u_sky_horizon, u_sky_top, clamp(1.0 - pow(1.0 - elev, 1.0 / max(u_sky_curve, 1e-3)), 0.0, 1.0));
    else
        c = mix(u_ground_horizon, u_ground_bottom, clamp(1.0 - pow(1.0 + elev, 1.0 / max(u_ground_curve, 1e-3)), 0.0, 1.0));
    if (u_sun_enabled && u_sun_angle_max > 0.0) {
        float a = acos(clamp(dot(dir, -normalize(u_sun_direction)), -1.0, 1.0));
        if (a < u_sun_angle_max) {
            float t = 1.0 - a / u_sun_angle_max;
            c = mix(c, u_sun_color, clamp(pow(t, 1.0 / max(u_sun_curve, 1e-3)) , 0.0, 1.0) * 0.6);
            if (a < 0.02) c = u_sun_color;
        }
    }
    frag_color = vec4(apply_tonemap(c * u_sky_energy), 1.0);
}
