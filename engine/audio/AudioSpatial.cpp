#include "engine/audio/AudioSpatial.h"

#include <algorithm>

namespace locura {

float DistanceGain(float distance, float minDistance, float maxDistance) {
    float lo = std::max(minDistance, 1e-4f);
    float hi = std::max(maxDistance, lo);
    float d = std::clamp(distance, lo, hi);
    return lo / d;
}

GainPan PlaceSource(const glm::vec3& position, float spatialBlend, float panStereo, float minDistance,
                    float maxDistance, const ListenerPose& listener) {
    float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
    float pan2D = std::clamp(panStereo, -1.0f, 1.0f);
    if (blend <= 0) return {1, pan2D};
    glm::vec3 offset = position - listener.position;
    float distance = glm::length(offset);
    float pan3D = distance > 1e-5f ? std::clamp(glm::dot(offset / distance, listener.right), -1.0f, 1.0f) : 0.0f;
    float gain3D = DistanceGain(distance, minDistance, maxDistance);
    return {1 + (gain3D - 1) * blend, pan2D + (pan3D - pan2D) * blend};
}

} // namespace locura
