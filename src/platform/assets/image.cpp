#include "platform/assets/image.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <stb_image.h>
#include <stb_image_write.h>

#include "platform/core/log.h"
#include "platform/core/random.h"

namespace platform {

namespace {

std::string default_resource_root() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return ".";
    return exe.parent_path().string();
}

std::string& root_storage() {
    static std::string root = default_resource_root();
    return root;
}

// Files larger than this are refused: no texture or shader of the game comes near it.
constexpr uintmax_t MAX_RESOURCE_BYTES = 256u * 1024u * 1024u;
constexpr int MAX_IMAGE_SIDE = 16384;

glm::vec4 sample_stops(const std::vector<GradientStop>& stops, float t) {
    if (stops.empty()) return glm::vec4(0.0f);
    if (t <= stops.front().offset) return stops.front().color;
    for (size_t i = 1; i < stops.size(); ++i) {
        const GradientStop& a = stops[i - 1];
        const GradientStop& b = stops[i];
        if (t <= b.offset) {
            float span = b.offset - a.offset;
            float w = span > 1e-6f ? (t - a.offset) / span : 1.0f;
            return glm::mix(a.color, b.color, w);
        }
    }
    return stops.back().color;
}

uint8_t to_byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

void write_to_vector(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    auto* bytes = static_cast<uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

void set_resource_root(const std::string& folder) { root_storage() = folder; }
const std::string& resource_root() { return root_storage(); }

std::string resolve_resource_path(const std::string& path) {
    if (path.empty()) return {};
    std::error_code ec;
    std::filesystem::path p(path);
    if (p.is_absolute()) return std::filesystem::is_regular_file(p, ec) ? path : std::string();
    // The resource folder first, so that a file of the same name where the game was started from
    // never stands in for the game's own.
    auto under_root = std::filesystem::path(resource_root()) / p;
    if (std::filesystem::is_regular_file(under_root, ec)) return under_root.string();
    if (std::filesystem::is_regular_file(p, ec)) return path;
    return {};
}

bool read_file_bytes(const std::string& path, std::vector<uint8_t>& out) {
    out.clear();
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec || size > MAX_RESOURCE_BYTES) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.resize(static_cast<size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size))) {
        out.clear();
        return false;
    }
    return true;
}

std::optional<Image> decode_image(const uint8_t* data, size_t size, int channels, std::string* error) {
    if (channels != 1 && channels != 4) channels = 4;
    if (!data || size == 0 || size > static_cast<size_t>(INT_MAX)) {
        if (error) *error = "no image data";
        return std::nullopt;
    }
    int w = 0, h = 0, n = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, channels);
    if (!pixels) {
        if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "undecodable image";
        return std::nullopt;
    }
    if (w <= 0 || h <= 0 || w > MAX_IMAGE_SIDE || h > MAX_IMAGE_SIDE) {
        stbi_image_free(pixels);
        if (error) *error = "image too large";
        return std::nullopt;
    }
    Image img;
    img.width = w;
    img.height = h;
    img.channels = channels;
    img.pixels.assign(pixels, pixels + static_cast<size_t>(w) * h * channels);
    stbi_image_free(pixels);
    return img;
}

std::optional<Image> load_image(const std::string& path, int channels, std::string* error) {
    std::string file = resolve_resource_path(path);
    if (file.empty()) {
        if (error) *error = "file not found";
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    if (!read_file_bytes(file, bytes)) {
        if (error) *error = "file could not be read";
        return std::nullopt;
    }
    return decode_image(bytes.data(), bytes.size(), channels, error);
}

std::vector<uint8_t> encode_png(const Image& image, bool flip) {
    std::vector<uint8_t> out;
    if (image.empty() || (image.channels != 1 && image.channels != 3 && image.channels != 4)) return out;
    if (image.pixels.size() < static_cast<size_t>(image.width) * image.height * image.channels) return out;
    const int stride = image.width * image.channels;
    const uint8_t* data = image.pixels.data();
    Image flipped;
    if (flip) {
        flipped = image;
        flip_rows(flipped);
        data = flipped.pixels.data();
    }
    stbi_write_png_to_func(write_to_vector, &out, image.width, image.height, image.channels, data, stride);
    return out;
}

bool save_png(const std::string& path, const Image& image, bool flip) {
    std::vector<uint8_t> bytes = encode_png(image, flip);
    if (bytes.empty()) return false;
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

Image make_image(int width, int height, int channels, glm::u8vec4 fill) {
    Image img;
    img.width = std::max(0, width);
    img.height = std::max(0, height);
    img.channels = channels == 1 ? 1 : 4;
    img.pixels.resize(static_cast<size_t>(img.width) * img.height * img.channels);
    if (img.channels == 1) {
        std::fill(img.pixels.begin(), img.pixels.end(), fill.a);
    } else {
        for (size_t i = 0; i < img.pixels.size(); i += 4) {
            img.pixels[i] = fill.r;
            img.pixels[i + 1] = fill.g;
            img.pixels[i + 2] = fill.b;
            img.pixels[i + 3] = fill.a;
        }
    }
    return img;
}

Image image_to_rgba(const Image& image, bool grey_as_alpha) {
    if (image.channels == 4) return image;
    Image out = make_image(image.width, image.height, 4);
    const size_t n = static_cast<size_t>(image.width) * image.height;
    const int c = image.channels;
    if (c <= 0 || image.pixels.size() < n * c) return out;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* s = &image.pixels[i * c];
        uint8_t* d = &out.pixels[i * 4];
        if (c == 1) {
            if (grey_as_alpha) {
                d[0] = d[1] = d[2] = 255;
                d[3] = s[0];
            } else {
                d[0] = d[1] = d[2] = s[0];
                d[3] = 255;
            }
        } else if (c == 2) {
            d[0] = d[1] = d[2] = s[0];
            d[3] = s[1];
        } else {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            d[3] = 255;
        }
    }
    return out;
}

Image resize_bilinear(const Image& image, int width, int height) {
    Image out = make_image(width, height, image.channels);
    if (image.empty() || width <= 0 || height <= 0) return out;
    const int c = image.channels;
    const float sx = static_cast<float>(image.width) / width;
    const float sy = static_cast<float>(image.height) / height;
    for (int y = 0; y < height; ++y) {
        // Pixel centres map onto pixel centres, so a same-size resize is an exact copy.
        float fy = std::clamp((y + 0.5f) * sy - 0.5f, 0.0f, static_cast<float>(image.height - 1));
        int y0 = static_cast<int>(fy);
        int y1 = std::min(y0 + 1, image.height - 1);
        float wy = fy - y0;
        for (int x = 0; x < width; ++x) {
            float fx = std::clamp((x + 0.5f) * sx - 0.5f, 0.0f, static_cast<float>(image.width - 1));
            int x0 = static_cast<int>(fx);
            int x1 = std::min(x0 + 1, image.width - 1);
            float wx = fx - x0;
            for (int k = 0; k < c; ++k) {
                auto at = [&](int px, int py) {
                    return static_cast<float>(image.pixels[(static_cast<size_t>(py) * image.width + px) * c + k]);
                };
                float top = at(x0, y0) * (1 - wx) + at(x1, y0) * wx;
                float bottom = at(x0, y1) * (1 - wx) + at(x1, y1) * wx;
                float v = top * (1 - wy) + bottom * wy;
                out.pixels[(static_cast<size_t>(y) * width + x) * c + k] =
                    static_cast<uint8_t>(std::clamp(std::lround(v), 0l, 255l));
            }
        }
    }
    return out;
}

void blit_image(Image& dst, const Image& src, int x, int y) {
    if (dst.channels != src.channels || src.empty() || dst.empty()) return;
    const int c = dst.channels;
    for (int row = 0; row < src.height; ++row) {
        int dy = y + row;
        if (dy < 0 || dy >= dst.height) continue;
        int x0 = std::max(0, x), x1 = std::min(dst.width, x + src.width);
        if (x1 <= x0) continue;
        const uint8_t* s = &src.pixels[(static_cast<size_t>(row) * src.width + (x0 - x)) * c];
        uint8_t* d = &dst.pixels[(static_cast<size_t>(dy) * dst.width + x0) * c];
        std::copy(s, s + static_cast<size_t>(x1 - x0) * c, d);
    }
}

void flip_rows(Image& image) {
    const size_t stride = static_cast<size_t>(image.width) * image.channels;
    if (image.pixels.size() < stride * image.height) return;
    for (int y = 0; y < image.height / 2; ++y) {
        auto a = image.pixels.begin() + static_cast<std::ptrdiff_t>(y * stride);
        auto b = image.pixels.begin() + static_cast<std::ptrdiff_t>((image.height - 1 - y) * stride);
        std::swap_ranges(a, a + static_cast<std::ptrdiff_t>(stride), b);
    }
}

glm::u8vec4 pixel_at(const Image& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return {0, 0, 0, 0};
    const int c = image.channels;
    size_t i = (static_cast<size_t>(y) * image.width + x) * c;
    if (i + c > image.pixels.size()) return {0, 0, 0, 0};
    if (c == 1) return {image.pixels[i], image.pixels[i], image.pixels[i], 255};
    if (c == 3) return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2], 255};
    return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2], image.pixels[i + 3]};
}

void set_pixel(Image& image, int x, int y, glm::u8vec4 rgba) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
    const int c = image.channels;
    size_t i = (static_cast<size_t>(y) * image.width + x) * c;
    if (i + c > image.pixels.size()) return;
    if (c == 1) {
        image.pixels[i] = rgba.a;
        return;
    }
    for (int k = 0; k < std::min(c, 4); ++k) image.pixels[i + k] = rgba[k];
}

Image make_gradient_image(int width, int height, const std::vector<GradientStop>& stops, GradientFill fill,
                          glm::vec2 from, glm::vec2 to) {
    Image img = make_image(width, height, 4);
    std::vector<GradientStop> sorted = stops;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const GradientStop& a, const GradientStop& b) { return a.offset < b.offset; });
    glm::vec2 axis = to - from;
    float len2 = glm::dot(axis, axis);
    float len = std::sqrt(len2);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            glm::vec2 uv((x + 0.5f) / img.width, (y + 0.5f) / img.height);
            float t = 0.0f;
            if (fill == GradientFill::Linear)
                t = len2 > 1e-12f ? glm::dot(uv - from, axis) / len2 : 0.0f;
            else
                t = len > 1e-6f ? glm::length(uv - from) / len : 0.0f;
            glm::vec4 c = sample_stops(sorted, std::clamp(t, 0.0f, 1.0f));
            set_pixel(img, x, y, {to_byte(c.r), to_byte(c.g), to_byte(c.b), to_byte(c.a)});
        }
    }
    return img;
}

Image make_noise_image(int width, int height, Random& rng, int channels) {
    Image img = make_image(width, height, channels);
    for (auto& b : img.pixels) b = static_cast<uint8_t>(rng.next_u32() & 0xffu);
    return img;
}

Image make_value_noise_image(int width, int height, uint32_t seed, int cells, int octaves, int channels) {
    Image img = make_image(width, height, channels, {0, 0, 0, 255});
    cells = std::max(1, cells);
    octaves = std::clamp(octaves, 1, 8);
    auto lattice = [seed](int x, int y, int o) {
        uint32_t h = seed * 0x9E3779B1u ^ static_cast<uint32_t>(x) * 0x85EBCA77u ^ static_cast<uint32_t>(y) * 0xC2B2AE3Du ^
                     static_cast<uint32_t>(o) * 0x27D4EB2Fu;
        h ^= h >> 15;
        h *= 0x2C1B3C6Du;
        h ^= h >> 12;
        return static_cast<float>(h & 0xffffu) / 65535.0f;
    };
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            float total = 0.0f, weight = 0.0f, amp = 1.0f;
            int period = cells;
            for (int o = 0; o < octaves; ++o) {
                float fx = static_cast<float>(x) / img.width * period;
                float fy = static_cast<float>(y) / img.height * period;
                int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
                float tx = fx - ix, ty = fy - iy;
                tx = tx * tx * (3 - 2 * tx);
                ty = ty * ty * (3 - 2 * ty);
                // Wrapping the lattice at the period makes the image tile.
                auto v = [&](int a, int b) { return lattice(((a % period) + period) % period, ((b % period) + period) % period, o); };
                float top = glm::mix(v(ix, iy), v(ix + 1, iy), tx);
                float bottom = glm::mix(v(ix, iy + 1), v(ix + 1, iy + 1), tx);
                total += glm::mix(top, bottom, ty) * amp;
                weight += amp;
                amp *= 0.5f;
                period *= 2;
            }
            uint8_t b = to_byte(total / weight);
            if (channels == 1)
                img.pixels[static_cast<size_t>(y) * img.width + x] = b;
            else
                set_pixel(img, x, y, {b, b, b, 255});
        }
    }
    return img;
}

TexturePtr make_texture(Image image, TextureFilter filter, TextureWrap wrap, bool mipmaps) {
    auto tex = std::make_shared<Texture>(std::move(image));
    tex->filter = filter;
    tex->wrap = wrap;
    tex->mipmaps = mipmaps;
    return tex;
}

TexturePtr TextureCache::get(const std::string& path) {
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second;
    std::string error;
    auto img = load_image(path, 4, &error);
    TexturePtr tex;
    if (img) {
        tex = make_texture(std::move(*img), TextureFilter::Linear, TextureWrap::Clamp, true);
        tex->path = path;
        tex->keep_pixels = false;
    } else {
        log_warn(strformat("texture %s could not be loaded: %s", path.c_str(), error.c_str()));
    }
    textures_.emplace(path, tex);
    return tex;
}

bool TextureCache::contains(const std::string& path) const {
    auto it = textures_.find(path);
    return it != textures_.end() && it->second != nullptr;
}

TextureCache& texture_cache() {
    static TextureCache cache;
    return cache;
}

}  // namespace platform
