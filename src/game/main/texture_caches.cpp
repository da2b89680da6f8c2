/*
 * Builds the lists of numbered ink image paths and loads them into the caches that the painters
 * read. Each path list is made on its first use and then shared, so the references handed out stay
 * valid until the program ends. Until load() has run, the caches are empty and the single images
 * are null.
 */
#include "game/main/texture_caches.h"

#include "platform/assets/image.h"
#include "platform/core/log.h"

namespace vantrel {

namespace {
// Both ends are included: from 1 to 3 gives three paths, numbered 1, 2 and 3. The pattern needs
// exactly one %d.
std::vector<std::string> numbered(const char* pattern, int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i)
        out.push_back(platform::strformat(pattern, i));
    return out;
}
}  // namespace

const std::vector<std::string>& TextureCaches::SPLAT_TEXTURES() {
    static const auto v = numbered("assets/ink/splat_%d.png", 1, 8);
    return v;
}
const std::vector<std::string>& TextureCaches::PUDDLE_TEXTURES() {
    static const auto v = numbered("assets/ink/puddle_%d.png", 1, 6);
    return v;
}
const std::vector<std::string>& TextureCaches::STROKE_TEXTURES() {
    static const auto v = numbered("assets/ink/stroke_%d.png", 1, 4);
    return v;
}
const std::vector<std::string>& TextureCaches::SWING_ARC_TEXTURES() {
    static const auto v = numbered("assets/ink/brush_arc_%d.png", 1, 3);
    return v;
}

void TextureCaches::load() {
    auto fill = [](std::vector<platform::TexturePtr>& cache, const std::vector<std::string>& paths) {
        cache.clear();
        // A failed image leaves no gap: if splat_2 is missing, splat_3 moves to index 1, so a
        // cache index is not a file number.
        for (const auto& p : paths)
            if (auto t = platform::load_texture(p)) cache.push_back(std::move(t));
    };
    fill(_splat_cache, SPLAT_TEXTURES());
    fill(_puddle_cache, PUDDLE_TEXTURES());
    fill(_stroke_cache, STROKE_TEXTURES());
    fill(_swing_arc_textures, SWING_ARC_TEXTURES());
    _swing_arc_heavy_texture = platform::load_texture(SWING_ARC_HEAVY_TEXTURE);
    _droplet_texture = platform::load_texture(DROPLET_TEXTURE);
    _halftone_texture = platform::load_texture(HALFTONE_TEXTURE);
}

}  // namespace vantrel
