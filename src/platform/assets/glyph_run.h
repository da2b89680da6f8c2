#pragma once
// A line of text as a font shapes it: glyph quads over one atlas page, which the canvas draws as
// they are.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/assets/texture.h"
#include "platform/core/rect2.h"

namespace platform {

// One glyph of a text: where it lands and which part of the atlas it shows.
struct GlyphQuad {
    Rect2 rect;
    Rect2 uv;
};

// A run of text as glyph quads over one atlas (the font's fill atlas, or its outline atlas for the
// outline pass, which is recorded first so the fill draws over it).
struct DrawGlyphs {
    TexturePtr atlas;
    std::vector<GlyphQuad> glyphs;
    glm::vec4 color{1.0f};
    bool outline = false;  // drawn from an outline atlas
    std::string text;      // what it spells, for tests and debugging
};

}  // namespace platform
