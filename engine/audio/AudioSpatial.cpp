/*
 * Computes the gain and pan of a source from its distance and direction to the listener, with
 * plain arithmetic and no stored state.
 */
#include "engine/audio/AudioSpatial.h"

#include <algorithm>

namespace locura {

float DistanceGain(float distance, const DistanceModel& model) {
    // Keeps the divisions below away from zero, and hi from falling under lo.
    const float lo = std::max(model.minDistance, 1e-4f);
    const float hi = std::max(model.maxDistance, lo);
    if (distance <= lo) return 1;
    // With 1 and 5 as limits, distance 3 gives (5 - 3) / (5 - 1) = 0.5.
    if (model.mode == AudioRolloffMode::Linear) return hi > lo ? std::max(0.0f, (hi - distance) / (hi - lo)) : 0.0f;
    return lo / std::min(distance, hi);
}

GainPan PlaceSource(const glm::vec3& position, float spatialBlend, float panStereo, const DistanceModel& model,
                    const ListenerPose& listener) {
    float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
    float pan2D = std::clamp(panStereo, -1.0f, 1.0f);
    if (blend <= 0) return {1, pan2D};
    glm::vec3 offset = position - listener.position;
    float distance = glm::length(offset);
    // On top of the listener there is no direction, so the pan is centred.
    float pan3D = distance > 1e-5f ? std::clamp(glm::dot(offset / distance, listener.right), -1.0f, 1.0f) : 0.0f;
    float gain3D = DistanceGain(distance, model);
    return {1 + (gain3D - 1) * blend, pan2D + (pan3D - pan2D) * blend};
}

} // namespace locura
