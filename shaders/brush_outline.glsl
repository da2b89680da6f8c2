// Inverted-hull outline: the surface grown along its normals, front faces culled, flat near-black.
// "width" is in model units (the game divides by the model's scale so the world thickness holds).
@kind surface
@options unshaded cull_front no_shadows no_fog
uniform float width;

@vertex
void vertex_main() {
    float w = width > 0.0 ? width : 0.01;
    VERTEX += normalize(NORMAL) * w;
}

@fragment
void fragment_main() { ALBEDO = vec3(0.012, 0.012, 0.02); }
