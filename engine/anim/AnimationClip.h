// An animation clip: a length, whether it loops, float curves on registered fields and timed
// events that call operations by name. Inline in a controller or a "locura-clip/1" file; the
// format is described in README.md beside this file.
#pragma once
#include "engine/core/Codec.h"

#include <memory>
#include <string>
#include <vector>

namespace locura {

struct CurveKey {
    float time = 0;
    float value = 0;
};

/// One animated float: a registered field of a component on the animated object or on a
/// descendant, or one element of a vector or colour field ("color.a").
struct ClipCurve {
    std::string path;       // "/"-path of object names below the animated object; "" for itself
    std::string component;  // registered type name
    std::string field;      // the field's name, without the element
    int element = -1;       // 0..3 for .x/.r .. .w/.a; -1 for a float field
    std::vector<CurveKey> keys;  // non-decreasing times

    /// Linear between keys; the first value before them and the last after them.
    float Evaluate(float time) const;
    /// "path/Component.field.e", for messages.
    std::string Describe() const;
};

struct ClipEvent {
    float time = 0;
    std::string call;
    Json arg;  // null: the operation takes no argument
};

class AnimationClip {
public:
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<ClipCurve> curves;
    std::vector<ClipEvent> events;  // by time; equal times keep file order

    /// Reads an inline clip (no "format" key). nullptr with `err` ("<where>: why") on a fault.
    static std::shared_ptr<const AnimationClip> Parse(const Json& json, const std::string& name,
                                                      const std::string& where, std::string& err);
    /// Reads the clip file `contentDir/path` once; later calls return the same clip.
    static std::shared_ptr<const AnimationClip> Load(const std::string& contentDir, const std::string& path,
                                                     std::string& err);
    static void ClearCache();
};

} // namespace locura
