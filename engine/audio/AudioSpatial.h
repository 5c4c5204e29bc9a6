// Where a source sits in the stereo picture: distance rolloff and pan relative to the listener,
// blended with the source's 2D pan by its spatial blend. Both backends use the same numbers.
#pragma once
#include <glm/glm.hpp>

namespace locura {

struct ListenerPose {
    glm::vec3 position{0};
    glm::vec3 right{1, 0, 0};
    glm::vec3 forward{0, 0, 1};
};

struct GainPan {
    float gain = 1;
    float pan = 0;
};

/// Inverse-distance rolloff: 1 up to minDistance, then minDistance / distance, held at maxDistance.
float DistanceGain(float distance, float minDistance, float maxDistance);

/// Gain factor and pan of a source at `position`. spatialBlend 0 is plain 2D (gain 1, pan
/// `panStereo`), 1 fully positional; values between mix the two.
GainPan PlaceSource(const glm::vec3& position, float spatialBlend, float panStereo, float minDistance,
                    float maxDistance, const ListenerPose& listener);

/// Left and right channel gains of a balance pan (centre: 1 and 1).
inline float LeftGain(float pan) { return pan > 0 ? 1 - pan : 1; }
inline float RightGain(float pan) { return pan < 0 ? 1 + pan : 1; }

} // namespace locura
