#pragma once
// One piece of the arena as plain data: what it is called, where it stands, what it looks like and
// whether it collides. The layout is a list of these in build order; the builder turns each into nodes.
#include <string>

#include <glm/glm.hpp>

#include "platform/core/transform.h"

namespace vantrel {

// What the builder makes for a piece.
enum class ArenaPieceKind {
    Body,       // a static body: visible mesh, optional "Outline" hull, collision shape
    VisualBox,  // a plain 3D node holding a box mesh and an unnamed outline hull; no collision
    Decor,      // a named mesh instance, optionally with an outline hull child; no collision
    ShapeOnly,  // a static body with a collision shape and nothing to draw
};

enum class ArenaMeshShape { None, Box, Cylinder, Quad };
enum class ArenaShapeKind { None, Box, Cylinder };

enum class ArenaMaterialKind {
    Manga,   // toon blocks, optional halftone (see ArenaMaterials::manga)
    Decor,   // toon or unshaded colour, optional texture
    Facade,  // decor white with the facade texture, mapped triplanar
};

// What a piece's material is made of (kind, colour, texture, blending); the builder makes the material.
struct ArenaMaterialDesc {
    ArenaMaterialKind kind = ArenaMaterialKind::Manga;
    glm::vec4 color{1.0f};
    bool halftone = false;
    std::string texture;    // a resource path; empty for none
    int texture_slot = -1;  // for graffiti: index into the loaded splat textures
    float triplanar_scale = 0.0f;
    bool unshaded = false;
    float alpha_scissor = -1.0f;  // < 0: opaque
    bool double_sided = false;
};

struct ArenaPiece {
    std::string name;
    ArenaPieceKind kind = ArenaPieceKind::Body;
    // Relative to the parent piece when there is one, else to the arena's parent node.
    platform::Transform3D transform;
    int parent = -1;

    ArenaMeshShape mesh = ArenaMeshShape::None;
    // Box: its size. Cylinder: (top radius, bottom radius, height). Quad: (width, height, unused).
    glm::vec3 mesh_size{0.0f};
    ArenaMaterialDesc material;
    bool outline = false;
    float outline_scale = 1.0f;
    bool cast_shadow = true;

    ArenaShapeKind shape = ArenaShapeKind::None;
    // Box: its size. Cylinder: (radius, height, unused).
    glm::vec3 shape_size{0.0f};
    bool climbable = false;

    bool collides() const { return shape != ArenaShapeKind::None; }
};

}  // namespace vantrel
