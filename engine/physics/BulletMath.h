// Conversions between glm and Bullet's vector types (physics layer only).
#pragma once
#include <LinearMath/btTransform.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace locura {

inline btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform ToBt(const glm::vec3& position, const glm::quat& rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}

} // namespace locura
