#include "platform/render/mesh.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace platform {

namespace {

constexpr float PI = 3.14159265358979323846f;

struct Builder {
    SurfaceArrays a;
    uint32_t vertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
        a.positions.push_back(p);
        a.normals.push_back(n);
        a.uvs.push_back(uv);
        return static_cast<uint32_t>(a.positions.size() - 1);
    }
    void tri(uint32_t i, uint32_t j, uint32_t k) {
        a.indices.push_back(i);
        a.indices.push_back(j);
        a.indices.push_back(k);
    }
    // A grid on the face centre + s*u + t*v (s, t in -1..1 scaled by the half sizes), u x v = normal.
    void face(const glm::vec3& center, const glm::vec3& u, const glm::vec3& v, float hu, float hv, int du = 0,
              int dv = 0) {
        glm::vec3 n = glm::normalize(glm::cross(u, v));
        int cu = du + 1, cv = dv + 1;
        uint32_t base = static_cast<uint32_t>(a.positions.size());
        for (int j = 0; j <= cv; ++j)
            for (int i = 0; i <= cu; ++i) {
                float s = static_cast<float>(i) / cu, t = static_cast<float>(j) / cv;
                vertex(center + u * ((s * 2 - 1) * hu) + v * ((t * 2 - 1) * hv), n, {s, 1 - t});
            }
        for (int j = 0; j < cv; ++j)
            for (int i = 0; i < cu; ++i) {
                uint32_t p0 = base + j * (cu + 1) + i, p1 = p0 + 1, p3 = p0 + (cu + 1), p2 = p3 + 1;
                tri(p0, p1, p2);
                tri(p0, p2, p3);
            }
    }
    // A flat polygon (3 or 4 points) turned so its normal points away from `inside`.
    void flat(std::vector<glm::vec3> pts, const glm::vec3& inside) {
        glm::vec3 n = glm::cross(pts[1] - pts[0], pts[2] - pts[0]);
        glm::vec3 c(0.0f);
        for (auto& p : pts)
            c += p;
        c /= static_cast<float>(pts.size());
        if (glm::dot(n, c - inside) < 0) {
            std::reverse(pts.begin(), pts.end());
            n = -n;
        }
        n = glm::normalize(n);
        uint32_t base = static_cast<uint32_t>(a.positions.size());
        static const glm::vec2 uv4[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        static const glm::vec2 uv3[3] = {{0, 1}, {1, 1}, {0.5f, 0}};
        for (size_t i = 0; i < pts.size(); ++i)
            vertex(pts[i], n, pts.size() == 4 ? uv4[i] : uv3[i]);
        tri(base, base + 1, base + 2);
        if (pts.size() == 4) tri(base, base + 2, base + 3);
    }
    // Rings about the y axis, top row first: each row (y, radius, normal (radial, y), v).
    struct Row {
        float y, radius, nr, ny, v;
    };
    void lathe(const std::vector<Row>& rows, int segments) {
        uint32_t base = static_cast<uint32_t>(a.positions.size());
        for (const Row& r : rows)
            for (int j = 0; j <= segments; ++j) {
                float ang = 2 * PI * j / segments;
                float s = std::sin(ang), c = std::cos(ang);
                glm::vec3 n(r.nr * s, r.ny, r.nr * c);
                float len = glm::length(n);
                vertex({r.radius * s, r.y, r.radius * c}, len > 1e-6f ? n / len : glm::vec3(0, 1, 0),
                       {static_cast<float>(j) / segments, r.v});
            }
        for (size_t i = 0; i + 1 < rows.size(); ++i)
            for (int j = 0; j < segments; ++j) {
                uint32_t ul = base + static_cast<uint32_t>(i * (segments + 1) + j), ur = ul + 1;
                uint32_t ll = ul + segments + 1, lr = ll + 1;
                tri(ul, ll, lr);
                tri(ul, lr, ur);
            }
    }
    void cap(float y, float radius, int segments, bool up) {
        uint32_t c = vertex({0, y, 0}, {0, up ? 1.0f : -1.0f, 0}, {0.5f, 0.5f});
        uint32_t base = static_cast<uint32_t>(a.positions.size());
        for (int j = 0; j <= segments; ++j) {
            float ang = 2 * PI * j / segments;
            float s = std::sin(ang), co = std::cos(ang);
            vertex({radius * s, y, radius * co}, {0, up ? 1.0f : -1.0f, 0},
                   {0.5f + 0.5f * s, 0.5f - 0.5f * co * (up ? 1 : -1)});
        }
        for (int j = 0; j < segments; ++j) {
            if (up)
                tri(c, base + j, base + j + 1);
            else
                tri(c, base + j + 1, base + j);
        }
    }
    MeshPtr finish(const char* name) {
        auto m = std::make_shared<Mesh>();
        m->name = name;
        m->add_surface(PrimitiveType::Triangles, std::move(a));
        return m;
    }
};

}  // namespace

Mesh::~Mesh() {
    if (_gpu_handle && _gpu_release) _gpu_release(_gpu_handle);
}

std::vector<glm::vec3> compute_normals(const std::vector<glm::vec3>& positions,
                                       const std::vector<uint32_t>& indices) {
    std::vector<glm::vec3> normals(positions.size(), glm::vec3(0.0f));
    auto add = [&](uint32_t i, uint32_t j, uint32_t k) {
        glm::vec3 n = glm::cross(positions[j] - positions[i], positions[k] - positions[i]);
        normals[i] += n;
        normals[j] += n;
        normals[k] += n;
    };
    if (indices.empty()) {
        for (size_t t = 0; t + 2 < positions.size(); t += 3)
            add(static_cast<uint32_t>(t), static_cast<uint32_t>(t + 1), static_cast<uint32_t>(t + 2));
    } else {
        for (size_t t = 0; t + 2 < indices.size(); t += 3)
            add(indices[t], indices[t + 1], indices[t + 2]);
    }
    for (auto& n : normals) {
        float len = glm::length(n);
        n = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
    }
    return normals;
}

AABB compute_aabb(const std::vector<glm::vec3>& positions) {
    if (positions.empty()) return {};
    glm::vec3 lo = positions[0], hi = positions[0];
    for (const auto& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return AABB::from_min_max(lo, hi);
}

int Mesh::add_surface(PrimitiveType primitive, SurfaceArrays arrays, MaterialPtr material,
                      std::string surface_name) {
    if (!arrays.valid()) {
        log_warn(strformat("mesh %s: surface arrays do not match (%zu vertices); surface dropped",
                           name.c_str(), arrays.positions.size()));
        return -1;
    }
    if (primitive == PrimitiveType::Triangles && arrays.normals.empty() && !arrays.positions.empty())
        arrays.normals = compute_normals(arrays.positions, arrays.indices);
    Surface s;
    s.primitive = primitive;
    s.aabb = compute_aabb(arrays.positions);
    s.arrays = std::move(arrays);
    s.material = std::move(material);
    s.name = std::move(surface_name);
    s.version = next_surface_version_++;
    surfaces_.push_back(std::move(s));
    ++version_;
    recompute_aabb();
    return static_cast<int>(surfaces_.size() - 1);
}

void Mesh::clear_surfaces() {
    surfaces_.clear();
    ++version_;
    recompute_aabb();
}

MaterialPtr Mesh::surface_material(int i) const {
    if (i < 0 || i >= surface_count()) return nullptr;
    return surfaces_[static_cast<size_t>(i)].material;
}

void Mesh::set_surface_material(int i, MaterialPtr material) {
    if (i < 0 || i >= surface_count()) return;
    surfaces_[static_cast<size_t>(i)].material = std::move(material);
}

int Mesh::find_surface(const std::string& n) const {
    for (int i = 0; i < surface_count(); ++i)
        if (surfaces_[static_cast<size_t>(i)].name == n) return i;
    return -1;
}

SurfaceArrays& Mesh::update_surface(int i, PrimitiveType primitive) {
    if (i < 0 || i > surface_count()) i = surface_count();
    if (i == surface_count()) surfaces_.emplace_back().version = next_surface_version_++;
    Surface& s = surfaces_[static_cast<size_t>(i)];
    s.primitive = primitive;
    s.arrays.clear();
    return s.arrays;
}

void Mesh::commit_surface(int i) {
    if (i < 0 || i >= surface_count()) return;
    Surface& s = surfaces_[static_cast<size_t>(i)];
    if (!s.arrays.valid()) {
        log_warn(strformat("mesh %s: rebuilt surface %d does not match; emptied", name.c_str(), i));
        s.arrays.clear();
    }
    s.aabb = compute_aabb(s.arrays.positions);
    s.version = next_surface_version_++;
    ++version_;
    recompute_aabb();
}

void Mesh::recompute_aabb() {
    if (has_custom_aabb_) {
        aabb_ = custom_aabb_;
        return;
    }
    bool first = true;
    aabb_ = {};
    for (const Surface& s : surfaces_) {
        if (s.arrays.positions.empty()) continue;
        aabb_ = first ? s.aabb : aabb_.merged(s.aabb);
        first = false;
    }
}

size_t Mesh::triangle_count() const {
    size_t n = 0;
    for (const Surface& s : surfaces_) {
        size_t count = s.arrays.indices.empty() ? s.arrays.positions.size() : s.arrays.indices.size();
        if (s.primitive == PrimitiveType::Triangles) n += count / 3;
        if (s.primitive == PrimitiveType::TriangleStrip && count >= 3) n += count - 2;
    }
    return n;
}

MeshPtr box_mesh(const glm::vec3& size) {
    Builder b;
    glm::vec3 h = size * 0.5f;
    b.face({h.x, 0, 0}, {0, 0, -1}, {0, 1, 0}, h.z, h.y);
    b.face({-h.x, 0, 0}, {0, 0, 1}, {0, 1, 0}, h.z, h.y);
    b.face({0, h.y, 0}, {1, 0, 0}, {0, 0, -1}, h.x, h.z);
    b.face({0, -h.y, 0}, {1, 0, 0}, {0, 0, 1}, h.x, h.z);
    b.face({0, 0, h.z}, {1, 0, 0}, {0, 1, 0}, h.x, h.y);
    b.face({0, 0, -h.z}, {-1, 0, 0}, {0, 1, 0}, h.x, h.y);
    return b.finish("box");
}

MeshPtr plane_mesh(const glm::vec2& size, int sw, int sd) {
    Builder b;
    b.face({0, 0, 0}, {1, 0, 0}, {0, 0, -1}, size.x * 0.5f, size.y * 0.5f, std::max(0, sw), std::max(0, sd));
    return b.finish("plane");
}

MeshPtr quad_mesh(const glm::vec2& size, const glm::vec3& offset) {
    Builder b;
    b.face(offset, {1, 0, 0}, {0, 1, 0}, size.x * 0.5f, size.y * 0.5f);
    return b.finish("quad");
}

MeshPtr cylinder_mesh(float top, float bottom, float height, int segments, int rings, bool cap_top,
                      bool cap_bottom) {
    Builder b;
    segments = std::max(3, segments);
    rings = std::max(1, rings);
    top = std::max(0.0f, top);
    bottom = std::max(0.0f, bottom);
    std::vector<Builder::Row> rows;
    // The side's normal leans by the slope between the two radii.
    glm::vec2 n = glm::normalize(glm::vec2(height, bottom - top));
    for (int r = 0; r <= rings; ++r) {
        float t = static_cast<float>(r) / rings;
        rows.push_back({height * 0.5f - height * t, top + (bottom - top) * t, n.x, n.y, t});
    }
    b.lathe(rows, segments);
    if (cap_top && top > 0) b.cap(height * 0.5f, top, segments, true);
    if (cap_bottom && bottom > 0) b.cap(-height * 0.5f, bottom, segments, false);
    return b.finish("cylinder");
}

MeshPtr sphere_mesh(float radius, float height, int segments, int rings, bool hemisphere) {
    Builder b;
    segments = std::max(3, segments);
    rings = std::max(2, rings);
    float hy = height * 0.5f;
    std::vector<Builder::Row> rows;
    for (int r = 0; r <= rings; ++r) {
        float t = static_cast<float>(r) / rings;
        float phi = (hemisphere ? 0.5f : 1.0f) * PI * t;
        float y = std::cos(phi) * hy, rad = std::sin(phi) * radius;
        // The normal of a spheroid: the gradient of x²/r² + y²/h².
        float nr = std::sin(phi) / std::max(radius, 1e-6f), ny = std::cos(phi) / std::max(hy, 1e-6f);
        rows.push_back({y, rad, nr, ny, t});
    }
    b.lathe(rows, segments);
    if (hemisphere) b.cap(0.0f, radius, segments, false);
    return b.finish("sphere");
}

MeshPtr capsule_mesh(float radius, float height, int segments, int rings) {
    Builder b;
    segments = std::max(3, segments);
    rings = std::max(1, rings);
    height = std::max(height, 2 * radius);
    float mid = height * 0.5f - radius;
    std::vector<Builder::Row> rows;
    for (int half = 0; half < 2; ++half)
        for (int i = 0; i <= rings; ++i) {
            float phi = 0.5f * PI * (half + static_cast<float>(i) / rings);
            float cy = half == 0 ? mid : -mid;
            float y = cy + radius * std::cos(phi);
            rows.push_back(
                {y, radius * std::sin(phi), std::sin(phi), std::cos(phi), (height * 0.5f - y) / height});
        }
    b.lathe(rows, segments);
    return b.finish("capsule");
}

MeshPtr torus_mesh(float inner, float outer, int rings, int ring_segments) {
    Builder b;
    rings = std::max(3, rings);
    ring_segments = std::max(3, ring_segments);
    float major = (inner + outer) * 0.5f, minor = std::abs(outer - inner) * 0.5f;
    for (int i = 0; i <= rings; ++i) {
        float a = 2 * PI * i / rings;
        for (int j = 0; j <= ring_segments; ++j) {
            float t = 2 * PI * j / ring_segments;
            glm::vec3 n(std::cos(t) * std::sin(a), std::sin(t), std::cos(t) * std::cos(a));
            glm::vec3 p((major + minor * std::cos(t)) * std::sin(a), minor * std::sin(t),
                        (major + minor * std::cos(t)) * std::cos(a));
            b.vertex(p, n, {static_cast<float>(i) / rings, static_cast<float>(j) / ring_segments});
        }
    }
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < ring_segments; ++j) {
            uint32_t ll = i * (ring_segments + 1) + j, lr = ll + ring_segments + 1, ul = ll + 1, ur = lr + 1;
            b.tri(ll, lr, ur);
            b.tri(ll, ur, ul);
        }
    return b.finish("torus");
}

MeshPtr prism_mesh(const glm::vec3& size, float left_to_right) {
    Builder b;
    glm::vec3 h = size * 0.5f;
    float ax = -h.x + size.x * std::clamp(left_to_right, 0.0f, 1.0f);
    glm::vec3 inside(0, -h.y / 3, 0);
    glm::vec3 fbl(-h.x, -h.y, h.z), fbr(h.x, -h.y, h.z), fap(ax, h.y, h.z);
    glm::vec3 bbl(-h.x, -h.y, -h.z), bbr(h.x, -h.y, -h.z), bap(ax, h.y, -h.z);
    b.flat({fbl, fbr, fap}, inside);
    b.flat({bbl, bap, bbr}, inside);
    b.flat({fbl, bbl, bbr, fbr}, inside);
    b.flat({fbl, fap, bap, bbl}, inside);
    b.flat({fbr, bbr, bap, fap}, inside);
    return b.finish("prism");
}

MeshPtr disc_mesh(float radius, int segments) {
    Builder b;
    b.cap(0.0f, radius, std::max(3, segments), true);
    return b.finish("disc");
}

}  // namespace platform
