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

/// How a positional source fades with distance. Logarithmic: 1 up to minDistance, then
/// minDistance / distance, held at its maxDistance value beyond (a far source stays faintly
/// heard). Linear: 1 up to minDistance, falling in a straight line to silence at maxDistance
/// and silent beyond (a source that must not carry across a level).
enum class AudioRolloffMode { Logarithmic, Linear };

struct DistanceModel {
    AudioRolloffMode mode = AudioRolloffMode::Logarithmic;
    float minDistance = 1;
    float maxDistance = 500;
};

float DistanceGain(float distance, const DistanceModel& model);

/// Gain factor and pan of a source at `position`. spatialBlend 0 is plain 2D (gain 1, pan
/// `panStereo`), 1 fully positional; values between mix the two.
GainPan PlaceSource(const glm::vec3& position, float spatialBlend, float panStereo, const DistanceModel& distance,
                    const ListenerPose& listener);

/// Left and right channel gains of a balance pan (centre: 1 and 1).
inline float LeftGain(float pan) { return pan > 0 ? 1 - pan : 1; }
inline float RightGain(float pan) { return pan < 0 ? 1 + pan : 1; }

} // namespace locura
