#include "platform/assets/surface_arrays.h"

namespace platform {

bool SurfaceArrays::valid() const {
    const size_t n = positions.size();
    auto ok = [n](size_t s) { return s == 0 || s == n; };
    if (!ok(normals.size()) || !ok(uvs.size()) || !ok(colors.size()) || !ok(bone_indices.size()) ||
        !ok(bone_weights.size()))
        return false;
    if (bone_indices.size() != bone_weights.size()) return false;
    for (uint32_t i : indices)
        if (i >= n) return false;
    return true;
}

}  // namespace platform
