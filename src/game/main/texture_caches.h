#pragma once
// The ink images, loaded once at start-up and read by the ink painters, the screen splats and the
// effect spawners. A list holds the images of its table that loaded, in table order (so it may be
// shorter than its table, or empty); a single image is null when it did not load. Nothing else
// loads these images.
#include <string>
#include <vector>

#include "platform/assets/texture.h"

namespace vantrel {

class TextureCaches {
public:
    static const std::vector<std::string>& SPLAT_TEXTURES();       // splat_1..8
    static const std::vector<std::string>& PUDDLE_TEXTURES();      // puddle_1..6
    static const std::vector<std::string>& STROKE_TEXTURES();      // stroke_1..4
    static const std::vector<std::string>& SWING_ARC_TEXTURES();   // brush_arc_1..3
    static constexpr const char* SWING_ARC_HEAVY_TEXTURE = "assets/ink/brush_arc_heavy.png";
    static constexpr const char* DROPLET_TEXTURE = "assets/ink/droplet.png";
    static constexpr const char* HALFTONE_TEXTURE = "assets/world/halftone.png";

    // Empties every cache and fills it again from its table.
    void load();

    std::vector<platform::TexturePtr> _splat_cache, _puddle_cache, _stroke_cache, _swing_arc_textures;
    platform::TexturePtr _swing_arc_heavy_texture, _droplet_texture, _halftone_texture;
};

}  // namespace vantrel
