#include "platform/assets/font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include "platform/assets/image.h"
#include "platform/core/log.h"

namespace platform {

namespace {

FT_Library ft_library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            log_error("FreeType could not start; text will not be drawn");
            return FT_Library(nullptr);
        }
        return l;
    }();
    return lib;
}

std::map<std::string, FontPtr>& font_cache() {
    static std::map<std::string, FontPtr> cache;
    return cache;
}

std::string& default_path_override() {
    static std::string p;
    return p;
}

// The game's own copies first, so every machine draws the same glyphs; the system's last.
const char* const DEFAULT_FONT_CANDIDATES[] = {
    "assets/ui/fonts/DejaVuSans.ttf",
    "assets/ui/fonts/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};
const char* const DEFAULT_KEY =
    "\x01"
    "default";

// The built-in blank font when no file loads: fixed proportions of the pixel size.
constexpr float BLANK_ASCENT = 0.8f;
constexpr float BLANK_DESCENT = 0.2f;
constexpr float BLANK_ADVANCE = 0.5f;

int clamp_size(int size) {
    return std::clamp(size, 1, Font::MAX_SIZE);
}

}  // namespace

struct Font::SizeCache {
    int size = 0;
    int outline = 0;
    float ascent = 0.0f;
    float descent = 0.0f;
    std::unordered_map<uint32_t, FontGlyph> glyphs;
    std::unordered_map<uint64_t, float> kerning;  // (left << 32 | right) -> pixels
    std::vector<TexturePtr> pages;
    int pen_x = 0;
    int pen_y = 0;
    int row_height = 0;
};

Font::~Font() {
    if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
}

std::shared_ptr<Font> Font::open(const std::string& path, const std::string& file) {
    auto font = std::shared_ptr<Font>(new Font());
    font->path_ = path;
    FT_Library lib = ft_library();
    if (!lib || file.empty() || !read_file_bytes(file, font->file_data_) || font->file_data_.empty())
        return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(lib, font->file_data_.data(), static_cast<FT_Long>(font->file_data_.size()), 0,
                           &face) != 0)
        return nullptr;
    if (!FT_IS_SCALABLE(face)) {
        FT_Done_Face(face);
        return nullptr;
    }
    font->face_ = face;
    font->loaded_path_ = file;
    return font;
}

std::shared_ptr<Font> Font::default_font() {
    auto& cache = font_cache();
    auto it = cache.find(DEFAULT_KEY);
    if (it != cache.end()) return it->second;
    std::vector<std::string> candidates;
    if (!default_path_override().empty()) candidates.push_back(default_path_override());
    for (const char* c : DEFAULT_FONT_CANDIDATES)
        candidates.emplace_back(c);
    FontPtr font;
    for (const auto& c : candidates) {
        font = open(c, resolve_resource_path(c));
        if (font) break;
    }
    if (!font) {
        log_warn("no font file could be loaded; text is measured but not drawn");
        font = std::shared_ptr<Font>(new Font());
        font->fallback_ = true;
    }
    cache[DEFAULT_KEY] = font;
    return font;
}

void Font::set_default_path(const std::string& path) {
    default_path_override() = path;
    font_cache().erase(DEFAULT_KEY);
}

void Font::clear_cache() {
    font_cache().clear();
}

std::shared_ptr<Font> Font::load(const std::string& path) {
    auto& cache = font_cache();
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
    FontPtr font = open(path, resolve_resource_path(path));
    if (!font) {
        log_warn("font \"" + path + "\" could not be loaded; using the default font");
        FontPtr def = default_font();
        font = def->loaded_path_.empty() ? nullptr : open(path, def->loaded_path_);
        if (!font) {
            font = std::shared_ptr<Font>(new Font());
            font->path_ = path;
        }
        font->fallback_ = true;
    }
    cache[path] = font;
    return font;
}

Font::SizeCache& Font::cache(int size, int outline) const {
    size = clamp_size(size);
    outline = std::clamp(outline, 0, MAX_OUTLINE);
    auto& slot = sizes_[{size, outline}];
    if (!slot) {
        slot = std::make_unique<SizeCache>();
        slot->size = size;
        slot->outline = outline;
        if (face_) {
            FT_Face face = static_cast<FT_Face>(face_);
            FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
            slot->ascent = float(face->size->metrics.ascender) / 64.0f;
            slot->descent = float(-face->size->metrics.descender) / 64.0f;
        } else {
            slot->ascent = BLANK_ASCENT * float(size);
            slot->descent = BLANK_DESCENT * float(size);
        }
    }
    return *slot;
}

float Font::ascent(int size) const {
    return cache(size, 0).ascent;
}
float Font::descent(int size) const {
    return cache(size, 0).descent;
}

float Font::kerning(uint32_t left, uint32_t right, int size) const {
    if (!face_) return 0.0f;
    FT_Face face = static_cast<FT_Face>(face_);
    if (!FT_HAS_KERNING(face)) return 0.0f;
    SizeCache& c = cache(size, 0);
    const uint64_t key = (uint64_t(left) << 32) | right;
    if (auto it = c.kerning.find(key); it != c.kerning.end()) return it->second;
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(c.size));
    FT_Vector k{0, 0};
    float px = 0.0f;
    if (FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right),
                       FT_KERNING_DEFAULT, &k) == 0)
        px = float(k.x) / 64.0f;
    c.kerning.emplace(key, px);
    return px;
}

const FontGlyph& Font::glyph(uint32_t codepoint, int size, int outline) const {
    SizeCache& c = cache(size, outline);
    auto it = c.glyphs.find(codepoint);
    if (it != c.glyphs.end()) return it->second;
    FontGlyph g;
    rasterise(c, codepoint, g);
    return c.glyphs.emplace(codepoint, g).first->second;
}

void Font::rasterise(SizeCache& c, uint32_t codepoint, FontGlyph& g) const {
    if (!face_) {
        g.advance = codepoint == '\n' ? 0.0f : BLANK_ADVANCE * float(c.size);
        return;
    }
    FT_Face face = static_cast<FT_Face>(face_);
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(c.size));
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, codepoint), FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
        return;
    g.advance = float(face->glyph->advance.x) / 64.0f;

    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(face->glyph, &glyph) != 0) return;
    if (c.outline > 0 && glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Stroker stroker = nullptr;
        if (FT_Stroker_New(ft_library(), &stroker) == 0) {
            FT_Stroker_Set(stroker, FT_Fixed(c.outline) * 64, FT_STROKER_LINECAP_ROUND,
                           FT_STROKER_LINEJOIN_ROUND, 0);
            FT_Glyph_StrokeBorder(&glyph, stroker, 0, 1);
            FT_Stroker_Done(stroker);
        }
    }
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
        FT_Done_Glyph(glyph);
        return;
    }
    auto* bg = reinterpret_cast<FT_BitmapGlyph>(glyph);
    const FT_Bitmap& bm = bg->bitmap;
    const int w = int(bm.width), h = int(bm.rows);
    if (w > 0 && h > 0 && w + 2 <= PAGE_SIZE && h + 2 <= PAGE_SIZE) {
        // Shelf packing with a pixel of air around each glyph so linear filtering never bleeds.
        if (c.pages.empty() || c.pen_x + w + 2 > PAGE_SIZE) {
            c.pen_x = 0;
            c.pen_y += c.row_height;
            c.row_height = 0;
        }
        if (c.pages.empty() || c.pen_y + h + 2 > PAGE_SIZE) {
            auto tex = std::make_shared<Texture>(make_image(PAGE_SIZE, PAGE_SIZE, 1));
            tex->mipmaps = false;
            tex->path = "font:" + path_ + "@" + std::to_string(c.size) + "/" + std::to_string(c.outline);
            c.pages.push_back(tex);
            c.pen_x = c.pen_y = c.row_height = 0;
        }
        Image& img = c.pages.back()->edit_image();
        const int x0 = c.pen_x + 1, y0 = c.pen_y + 1;
        for (int row = 0; row < h; ++row) {
            const uint8_t* src = bm.buffer + std::ptrdiff_t(row) * std::abs(bm.pitch);
            std::memcpy(&img.pixels[size_t(y0 + row) * PAGE_SIZE + size_t(x0)], src, size_t(w));
        }
        c.pen_x += w + 2;
        c.row_height = std::max(c.row_height, h + 2);
        g.page = int(c.pages.size()) - 1;
        g.offset = {float(bg->left), -float(bg->top)};
        g.size = {float(w), float(h)};
        const float inv = 1.0f / float(PAGE_SIZE);
        g.uv = Rect2(float(x0) * inv, float(y0) * inv, float(w) * inv, float(h) * inv);
    }
    FT_Done_Glyph(glyph);
}

const std::vector<TexturePtr>& Font::pages(int size, int outline) const {
    return cache(size, outline).pages;
}

// ------------------------------------------------------------------ measuring

float Font::string_width(std::string_view line, int size) const {
    float w = 0.0f;
    uint32_t prev = 0;
    for (uint32_t cp : decode_utf8(line)) {
        if (cp == '\n') break;
        if (prev) w += kerning(prev, cp, size);
        w += glyph(cp, size).advance;
        prev = cp;
    }
    return w;
}

glm::vec2 Font::string_size(std::string_view text, int size) const {
    float w = 0.0f;
    int lines = 1;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        w = std::max(w,
                     string_width(text.substr(start, nl == std::string_view::npos ? nl : nl - start), size));
        if (nl == std::string_view::npos) break;
        ++lines;
        start = nl + 1;
    }
    return {w, float(lines) * line_height(size)};
}

std::vector<std::string> Font::wrap_lines(std::string_view text, int size, float width) const {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string_view para = text.substr(start, nl == std::string_view::npos ? nl : nl - start);
        if (width <= 0.0f) {
            out.emplace_back(para);
        } else {
            wrap_paragraph(decode_utf8(para), size, width, out);
        }
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return out;
}

void Font::wrap_paragraph(const std::vector<uint32_t>& cps, int size, float width,
                          std::vector<std::string>& out) const {
    const size_t n = cps.size();
    // Prefix sums of advances and of kerning pairs make the width of any run O(1).
    std::vector<float> adv(n + 1, 0.0f), kern(n + 1, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        adv[i + 1] = adv[i] + glyph(cps[i], size).advance;
        kern[i + 1] = kern[i] + (i > 0 ? kerning(cps[i - 1], cps[i], size) : 0.0f);
    }
    auto run_width = [&](size_t a, size_t b) {
        return b <= a ? 0.0f : (adv[b] - adv[a]) + (kern[b] - kern[a + 1]);
    };
    auto text_of = [&](size_t a, size_t b) {
        return encode_utf8({cps.begin() + long(a), cps.begin() + long(b)});
    };

    std::vector<std::pair<size_t, size_t>> words;
    for (size_t i = 0; i < n;) {
        while (i < n && cps[i] == ' ')
            ++i;
        size_t j = i;
        while (j < n && cps[j] != ' ')
            ++j;
        if (j > i) words.emplace_back(i, j);
        i = j;
    }
    if (words.empty()) {
        out.emplace_back();
        return;
    }
    size_t line_start = 0, line_end = 0;
    bool open = false;
    for (auto [a, b] : words) {
        if (open && run_width(line_start, b) <= width) {
            line_end = b;
            continue;
        }
        if (open) out.push_back(text_of(line_start, line_end));
        // A word wider than the line is cut between characters (at least one per line).
        while (run_width(a, b) > width && b - a > 1) {
            size_t k = a + 1;
            while (k < b && run_width(a, k + 1) <= width)
                ++k;
            out.push_back(text_of(a, k));
            a = k;
        }
        line_start = a;
        line_end = b;
        open = true;
    }
    out.push_back(text_of(line_start, line_end));
}

float Font::wrapped_height(std::string_view text, int size, float width) const {
    return float(std::max<size_t>(1, wrap_lines(text, size, width).size())) * line_height(size);
}

std::vector<DrawGlyphs> Font::shape_line(glm::vec2 baseline, std::string_view line, int size,
                                         const glm::vec4& color, int outline,
                                         const glm::vec4& outline_color) const {
    std::vector<DrawGlyphs> runs;
    const auto cps = decode_utf8(line);
    auto pass = [&](int stroke, const glm::vec4& col) {
        std::map<int, size_t> run_of_page;
        glm::vec2 pen = baseline;
        uint32_t prev = 0;
        for (uint32_t cp : cps) {
            if (cp == '\n') break;
            if (prev) pen.x += kerning(prev, cp, size);
            const FontGlyph& fill = glyph(cp, size, 0);
            const FontGlyph& g = stroke > 0 ? glyph(cp, size, stroke) : fill;
            if (g.page >= 0) {
                auto [it, added] = run_of_page.try_emplace(g.page, runs.size());
                if (added) {
                    DrawGlyphs run;
                    run.atlas = pages(size, stroke)[size_t(g.page)];
                    run.color = col;
                    run.outline = stroke > 0;
                    run.text = std::string(line);
                    runs.push_back(std::move(run));
                }
                runs[it->second].glyphs.push_back({Rect2(pen + g.offset, g.size), g.uv});
            }
            // The outline pass advances by the fill's metrics so both passes line up.
            pen.x += fill.advance;
            prev = cp;
        }
    };
    if (outline > 0 && outline_color.a > 0.0f) pass(std::min(outline, MAX_OUTLINE), outline_color);
    pass(0, color);
    return runs;
}

// ------------------------------------------------------------------ UTF-8

std::vector<uint32_t> Font::decode_utf8(std::string_view s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto c = uint8_t(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + size_t(len) > s.size()) {
            out.push_back(0xFFFD);  // a stray byte reads as the replacement character
            ++i;
            continue;
        }
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const auto cc = uint8_t(s[i + size_t(k)]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok || cp > 0x10FFFF) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(len);
    }
    return out;
}

std::string Font::encode_utf8(const std::vector<uint32_t>& cps) {
    std::string out;
    for (uint32_t cp : cps) {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

}  // namespace platform
