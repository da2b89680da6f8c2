// Ink marks on floors and walls, all drawn from one atlas in one instanced batch: each instance's
// custom data is its tile in the atlas (u, v, width, height), its colour the ink at 0.9 opacity.
@kind surface
@options unshaded cull_none transparent depth_write_off no_shadows
uniform sampler2D atlas;

@vertex
void vertex_main() {
    UV = INSTANCE_CUSTOM.xy + UV * INSTANCE_CUSTOM.zw;
}

@fragment
void fragment_main() {
    vec4 t = texture(atlas, UV);
    ALBEDO = COLOR.rgb * t.rgb;
    ALPHA = COLOR.a * t.a;
}
