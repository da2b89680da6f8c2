#pragma once
// Vertex arrays of one surface as plain data: what the model importer reads and a mesh draws.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/type_precision.hpp>

namespace platform {

// One surface's arrays. positions is required; every other array is empty or as long as positions.
// bone_indices/bone_weights feed GPU skinning (four influences per vertex).
struct SurfaceArrays {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec4> colors;
    std::vector<glm::u16vec4> bone_indices;
    std::vector<glm::vec4> bone_weights;
    std::vector<uint32_t> indices;  // empty: draw the vertices in order

    void clear() {
        positions.clear();
        normals.clear();
        uvs.clear();
        colors.clear();
        bone_indices.clear();
        bone_weights.clear();
        indices.clear();
    }
    size_t vertex_count() const { return positions.size(); }
    // The arrays agree in length and every index points at a vertex.
    bool valid() const;
};

}  // namespace platform
