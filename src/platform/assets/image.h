#pragma once
// Images from files and images made in code: PNG/JPEG decoding, PNG writing, pixel conversions, the
// texture cache by path, and generated textures (gradients, noise). Nothing here throws; a file that
// cannot be read gives an empty result and one warning in the log.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/assets/texture.h"

namespace platform {

class Random;

// ---- resource paths
// Relative resource paths ("assets/textures/grid.png", "shaders/outline") are looked up in the
// working folder first, then in the resource root (by default the folder of the running program).
void set_resource_root(const std::string& folder);
const std::string& resource_root();
// The file that a resource path names, or "" when it exists nowhere.
std::string resolve_resource_path(const std::string& path);
bool read_file_bytes(const std::string& path, std::vector<uint8_t>& out);

// ---- decoding and writing
// Decodes a PNG or JPEG file into 8-bit channels (4 = RGBA by default; 1 keeps a grey channel).
std::optional<Image> load_image(const std::string& path, int channels = 4, std::string* error = nullptr);
std::optional<Image> decode_image(const uint8_t* data, size_t size, int channels = 4, std::string* error = nullptr);
// Writes rows top to bottom; flip_rows for images read back from GL (bottom row first).
bool save_png(const std::string& path, const Image& image, bool flip_rows = false);
std::vector<uint8_t> encode_png(const Image& image, bool flip_rows = false);

// ---- pixel work
Image make_image(int width, int height, int channels = 4, glm::u8vec4 fill = {0, 0, 0, 0});
// Any image as RGBA (a grey channel becomes white with that alpha when as_alpha, else grey).
Image image_to_rgba(const Image& image, bool grey_as_alpha = false);
Image resize_bilinear(const Image& image, int width, int height);
// Copies src into dst at (x, y), clipped to dst; both must have the same channel count.
void blit_image(Image& dst, const Image& src, int x, int y);
void flip_rows(Image& image);
glm::u8vec4 pixel_at(const Image& image, int x, int y);
void set_pixel(Image& image, int x, int y, glm::u8vec4 rgba);

// ---- generated images
struct GradientStop {
    float offset;     // 0 .. 1 along the gradient
    glm::vec4 color;  // RGBA 0 .. 1
};
enum class GradientFill { Linear, Radial };
// Fills from `from` to `to` in the image's 0..1 coordinates (x right, y down). Linear: colour by the
// projection onto the segment; radial: by the distance from `from` over the segment's length.
Image make_gradient_image(int width, int height, const std::vector<GradientStop>& stops,
                          GradientFill fill = GradientFill::Linear, glm::vec2 from = {0, 0.5f}, glm::vec2 to = {1, 0.5f});
// Every byte from successive outputs of the generator (its low 8 bits): white noise.
Image make_noise_image(int width, int height, Random& rng, int channels = 1);
// Smooth value noise that tiles, in [0, 255], with `cells` lattice cells across and `octaves` layers.
Image make_value_noise_image(int width, int height, uint32_t seed, int cells = 8, int octaves = 3, int channels = 1);

// ---- textures
TexturePtr make_texture(Image image, TextureFilter filter = TextureFilter::Linear,
                        TextureWrap wrap = TextureWrap::Clamp, bool mipmaps = true);

// Loads each path once; later calls give the same texture. A file that fails is remembered as
// missing (null) so it is not read and warned about again.
class TextureCache {
public:
    TexturePtr get(const std::string& path);
    // Whether the path has been tried and loaded.
    bool contains(const std::string& path) const;
    size_t size() const { return textures_.size(); }
    void clear() { textures_.clear(); }

private:
    std::unordered_map<std::string, TexturePtr> textures_;
};

// The process-wide cache that the game's loaders share.
TextureCache& texture_cache();
inline TexturePtr load_texture(const std::string& path) { return texture_cache().get(path); }

}  // namespace platform
