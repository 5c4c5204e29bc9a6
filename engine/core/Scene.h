// A loaded scene: its name and the objects it owns (roots and children, in creation order).
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace locura {

class SceneObject;
class World;

class Scene {
public:
    explicit Scene(std::string name) : name(std::move(name)) {}
    const std::string& Name() const { return name; }
    /// Root objects not pending destruction, in creation order.
    std::vector<SceneObject*> RootObjects() const;
    /// Every object not pending destruction, in creation order.
    std::vector<SceneObject*> Objects() const;
    size_t ObjectCount() const;
    /// True once its objects have received their creation callbacks.
    bool IsLive() const { return live; }

private:
    friend class World;
    friend class SceneObject;
    std::string name;
    std::vector<std::unique_ptr<SceneObject>> objects;
    World* world = nullptr;  // set by the world that makes objects in it
    bool live = false;
    bool hasDestroyed = false;
};

} // namespace locura
