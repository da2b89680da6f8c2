#pragma once
// Rotation helpers for pose code: the shortest turn between two directions, spherical interpolation
// of orientations, and the signed angle between two directions about an axis. (Orthonormalising a
// basis is platform::orthonormalized, in core/transform.h.)
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

// The shortest rotation taking direction `from` to direction `to` (both non-zero); half a turn about
// an axis square to them when they are opposite.
glm::quat rotation_between(const glm::vec3& from, const glm::vec3& to);
// From one orientation to another along the shorter arc (scales are dropped); weight 0 gives `from`.
glm::mat3 basis_slerp(const glm::mat3& from, const glm::mat3& to, float weight);
// The angle (radians, -pi..pi) that turns `from` onto `to` about `axis`, both seen square to it.
float signed_angle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis);

}  // namespace platform
