// Vertex stage of every 3D surface: built-in materials and shader materials alike. Features are
// switched by defines the renderer puts in front (INSTANCED, SKINNED, BILLBOARD, ...).
#include "common.glsl"

layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in uvec4 a_bones;
layout(location = 5) in vec4 a_weights;
layout(location = 6) in vec4 i_row0;
layout(location = 7) in vec4 i_row1;
layout(location = 8) in vec4 i_row2;
layout(location = 9) in vec4 i_color;
layout(location = 10) in vec4 i_custom;

uniform mat4 u_model;
uniform mat4 u_view;
uniform mat4 u_projection;
uniform vec3 u_camera_position;
uniform float u_grow;
uniform vec3 u_uv_scale;
uniform vec3 u_uv_offset;
uniform bool u_billboard_keep_scale;
#ifdef SKINNED
layout(std140) uniform Bones { mat4 u_bones[128]; };
#endif

out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_custom;
out vec3 v_local;

vec3 VERTEX;
vec3 NORMAL;
vec2 UV;
vec4 COLOR;
vec4 INSTANCE_CUSTOM;
mat4 MODEL_MATRIX;
#define VIEW_MATRIX u_view
#define PROJECTION_MATRIX u_projection
#define CAMERA_POSITION u_camera_position

#ifdef USER_CODE
USER_COMMON_CODE
#endif
#ifdef USER_VERTEX
USER_VERTEX_CODE
#endif

void main() {
    VERTEX = a_position;
    NORMAL = a_normal;
    UV = a_uv * u_uv_scale.xy + u_uv_offset.xy;
    COLOR = a_color;
    INSTANCE_CUSTOM = vec4(0.0);
    MODEL_MATRIX = u_model;
#ifdef SKINNED
    uvec4 b = min(a_bones, uvec4(127u));  // indices past the palette read its last entry, never beyond
    mat4 skin = u_bones[b.x] * a_weights.x + u_bones[b.y] * a_weights.y + u_bones[b.z] * a_weights.z +
                u_bones[b.w] * a_weights.w;
    VERTEX = (skin * vec4(VERTEX, 1.0)).xyz;
    NORMAL = mat3(skin) * NORMAL;
#endif
#ifdef INSTANCED
    mat4 inst = transpose(mat4(i_row0, i_row1, i_row2, vec4(0.0, 0.0, 0.0, 1.0)));
    MODEL_MATRIX = u_model * inst;
    COLOR *= i_color;
    INSTANCE_CUSTOM = i_custom;
#endif
#ifdef BILLBOARD
    // Face the camera: the model's rotation is replaced by the camera's (keeping scale if asked).
    mat4 cam = inverse(u_view);
    vec3 s = u_billboard_keep_scale
                 ? vec3(length(MODEL_MATRIX[0].xyz), length(MODEL_MATRIX[1].xyz), length(MODEL_MATRIX[2].xyz))
                 : vec3(1.0);
    MODEL_MATRIX = mat4(vec4(normalize(cam[0].xyz) * s.x, 0.0), vec4(normalize(cam[1].xyz) * s.y, 0.0),
                        vec4(normalize(cam[2].xyz) * s.z, 0.0), MODEL_MATRIX[3]);
#endif
#ifdef BILLBOARD_Y
    // Turn about the world's up axis only, toward the camera.
    vec3 to_cam = u_camera_position - MODEL_MATRIX[3].xyz;
    to_cam.y = 0.0;
    if (dot(to_cam, to_cam) < 1e-8) to_cam = vec3(0.0, 0.0, 1.0);
    vec3 z = normalize(to_cam);
    vec3 x = normalize(cross(vec3(0.0, 1.0, 0.0), z));
    vec3 sy = vec3(length(MODEL_MATRIX[0].xyz), length(MODEL_MATRIX[1].xyz), length(MODEL_MATRIX[2].xyz));
    MODEL_MATRIX = mat4(vec4(x * sy.x, 0.0), vec4(0.0, sy.y, 0.0, 0.0), vec4(z * sy.z, 0.0), MODEL_MATRIX[3]);
#endif
#ifdef USER_VERTEX
    vertex_main();
#endif
#ifdef GROW
    if (dot(NORMAL, NORMAL) > 0.0) VERTEX += normalize(NORMAL) * u_grow;
#endif
    vec4 world = MODEL_MATRIX * vec4(VERTEX, 1.0);
    v_world = world.xyz;
    v_local = VERTEX;
    v_normal = normalize(transpose(inverse(mat3(MODEL_MATRIX))) * NORMAL);
    v_uv = UV;
    v_color = COLOR;
    v_custom = INSTANCE_CUSTOM;
    gl_Position = u_projection * u_view * world;
}
