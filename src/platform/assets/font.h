#pragma once
// TrueType and OpenType fonts through FreeType: glyphs rasterised on demand into atlas pages (one
// coverage channel), kerning from the font's kern table, outlines stroked around the glyphs, and the
// text measuring that layout needs (string size, word wrap, wrapped height).
//
// Fonts are cached per file; each pixel size (and outline width) keeps its own glyphs. A file that
// does not load gives the default font instead (with one warning), and when no font file loads at
// all a font of fixed-width empty glyphs keeps measuring and layout working (headless machines).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/assets/glyph_run.h"
#include "platform/assets/texture.h"
#include "platform/core/rect2.h"

namespace platform {

enum class TextAlign { Left, Center, Right };

// A glyph as placed on a baseline: its bitmap's offset from the pen position (y down, so the top of
// a capital is negative) and where it lies in its atlas page.
struct FontGlyph {
    glm::vec2 offset{0.0f};
    glm::vec2 size{0.0f};  // bitmap pixels; zero for blanks
    float advance = 0.0f;
    int page = -1;  // -1: nothing to draw
    Rect2 uv;
};

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The cached font of a resource path; the default font when the file does not load. Never null.
    static std::shared_ptr<Font> load(const std::string& path);
    // Tried in order: the path set here, the game's own copy and the system DejaVu Sans.
    static std::shared_ptr<Font> default_font();
    static void set_default_path(const std::string& path);
    // Drops every cached font and atlas (before the GL context goes away).
    static void clear_cache();

    // The path asked for; `loaded_path` is the file actually read ("" for the built-in blank font).
    const std::string& path() const { return path_; }
    const std::string& loaded_path() const { return loaded_path_; }
    bool is_fallback() const { return fallback_; }
    bool has_face() const { return face_ != nullptr; }

    // ---- metrics, pixels at a pixel size
    float ascent(int size) const;
    float descent(int size) const;  // positive, below the baseline
    float line_height(int size) const { return ascent(size) + descent(size); }
    float kerning(uint32_t left, uint32_t right, int size) const;
    const FontGlyph& glyph(uint32_t codepoint, int size, int outline = 0) const;

    // ---- measuring (UTF-8 text; '\n' starts a new line)
    float string_width(std::string_view line, int size) const;
    glm::vec2 string_size(std::string_view text, int size) const;
    // Breaks the text at spaces so that no line is wider than `width` (a word longer than a line is
    // broken between characters); explicit newlines always break. The spaces where a line breaks
    // are dropped; a width of 0 or less only breaks at newlines.
    std::vector<std::string> wrap_lines(std::string_view text, int size, float width) const;
    // Height of the wrapped text: line count times line height (one line for empty text).
    float wrapped_height(std::string_view text, int size, float width) const;

    // ---- drawing: the glyph runs of a line set at `baseline` (left end of the baseline), one run per
    // atlas page, ready for CanvasCommandList::draw_glyphs. With an outline its runs come first, so
    // the fill draws over them.
    std::vector<DrawGlyphs> shape_line(glm::vec2 baseline, std::string_view line, int size,
                                       const glm::vec4& color, int outline = 0,
                                       const glm::vec4& outline_color = glm::vec4(0, 0, 0, 1)) const;
    // The atlas pages of one size and outline (tests look at them).
    const std::vector<TexturePtr>& pages(int size, int outline = 0) const;

    static std::vector<uint32_t> decode_utf8(std::string_view text);
    static std::string encode_utf8(const std::vector<uint32_t>& codepoints);

    static constexpr int PAGE_SIZE = 512;  // atlas page, pixels square
    static constexpr int MAX_SIZE = 256;   // pixel sizes are clamped to 1..MAX_SIZE
    static constexpr int MAX_OUTLINE = 32;

private:
    struct SizeCache;
    Font() = default;
    static std::shared_ptr<Font> open(const std::string& path, const std::string& file);
    SizeCache& cache(int size, int outline) const;
    void wrap_paragraph(const std::vector<uint32_t>& cps, int size, float width,
                        std::vector<std::string>& out) const;
    void rasterise(SizeCache& c, uint32_t codepoint, FontGlyph& g) const;

    std::string path_;
    std::string loaded_path_;
    bool fallback_ = false;
    void* face_ = nullptr;  // FT_Face
    std::vector<uint8_t> file_data_;
    mutable std::map<std::pair<int, int>, std::unique_ptr<SizeCache>> sizes_;
};

using FontPtr = std::shared_ptr<Font>;

}  // namespace platform
