/*
 * Filters a scene's objects into fresh lists or a count, leaving out those marked for destruction
 * but still held. The returned pointers are borrowed: the scene keeps ownership.
 */
#include "engine/core/Scene.h"

#include "engine/core/SceneObject.h"

namespace locura {

std::vector<SceneObject*> Scene::RootObjects() const {
    std::vector<SceneObject*> out;
    for (const auto& obj : objects)
        if (!obj->PendingDestroy() && !obj->Parent()) out.push_back(obj.get());
    return out;
}

std::vector<SceneObject*> Scene::Objects() const {
    std::vector<SceneObject*> out;
    // An upper bound, as objects pending destruction are skipped below.
    out.reserve(objects.size());
    for (const auto& obj : objects)
        if (!obj->PendingDestroy()) out.push_back(obj.get());
    return out;
}

size_t Scene::ObjectCount() const {
    size_t n = 0;
    for (const auto& obj : objects) n += obj->PendingDestroy() ? 0 : 1;
    return n;
}

} // namespace locura
