#pragma once
// A screen rectangle in pixels (origin top-left, y down): what the canvas draws into and what a font's
// atlas pages are cut into.
#include <glm/glm.hpp>

namespace platform {

struct Rect2 {
    glm::vec2 position{0.0f};
    glm::vec2 size{0.0f};

    Rect2() = default;
    Rect2(glm::vec2 pos, glm::vec2 sz) : position(pos), size(sz) {}
    Rect2(float x, float y, float w, float h) : position(x, y), size(w, h) {}
    static Rect2 from_min_max(glm::vec2 lo, glm::vec2 hi) { return {lo, hi - lo}; }

    glm::vec2 end() const { return position + size; }
    glm::vec2 center() const { return position + size * 0.5f; }
    bool has_area() const { return size.x > 0.0f && size.y > 0.0f; }
    // Half-open: a point on the right or bottom edge is outside, so neighbours never share a pixel.
    bool has_point(glm::vec2 p) const {
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x &&
               p.y < position.y + size.y;
    }
    bool intersects(const Rect2& o) const {
        return position.x < o.end().x && o.position.x < end().x && position.y < o.end().y &&
               o.position.y < end().y;
    }
    // The overlap; a rectangle of zero size where there is none.
    Rect2 intersection(const Rect2& o) const {
        glm::vec2 lo = glm::max(position, o.position);
        glm::vec2 hi = glm::min(end(), o.end());
        return from_min_max(lo, glm::max(lo, hi));
    }
    Rect2 merged(const Rect2& o) const {
        return from_min_max(glm::min(position, o.position), glm::max(end(), o.end()));
    }
    Rect2 grown(float by) const { return {position - glm::vec2(by), size + glm::vec2(2.0f * by)}; }
    // Grown by a different amount on each side (negative shrinks).
    Rect2 grown_sides(float left, float top, float right, float bottom) const {
        return {position - glm::vec2(left, top), size + glm::vec2(left + right, top + bottom)};
    }
    bool operator==(const Rect2& o) const { return position == o.position && size == o.size; }
};

}  // namespace platform
