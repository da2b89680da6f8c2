// Shared by the scene, sky and screen programs: tone mapping and fog.
uniform int u_tonemap;      // 0 linear, 1 Reinhard, 2 filmic
uniform float u_exposure;
uniform float u_white;
uniform vec3 u_fog_color;
uniform float u_fog_density;  // 0: no fog
uniform float u_time;

#define TIME u_time

float hable_curve(float x) {
    const float A = 0.22, B = 0.30, C = 0.10, D = 0.20, E = 0.01, F = 0.30;
    return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}

vec3 apply_tonemap(vec3 c) {
    c = max(c * u_exposure, vec3(0.0));
    if (u_tonemap == 1) {
        float w = max(u_white, 1e-3);
        c = c * (1.0 + c / (w * w)) / (1.0 + c);
    } else if (u_tonemap == 2) {
        float hw = hable_curve(max(u_white, 1e-3));
        c = vec3(hable_curve(c.r), hable_curve(c.g), hable_curve(c.b)) / hw;
    }
    return clamp(c, 0.0, 1.0);
}

// How much of the way to the fog colour a point `distance` metres away is (0 with no fog).
float fog_amount(float distance) {
    if (u_fog_density <= 0.0) return 0.0;
    return clamp(1.0 - exp(-u_fog_density * distance), 0.0, 1.0);
}

vec3 apply_fog(vec3 c, float distance) { return mix(c, u_fog_color, fog_amount(distance)); }
