// Sends pointer down, up, drag and click to interface elements (frame step 2), for every touch
// and for the mouse's left button (pointer id -1). A pointer hits the topmost raycast-target
// graphic under it: canvases by sorting order, then in draw order within a canvas (a child
// draws over its parent, a later sibling over an earlier one); only active, enabled graphics
// of active, enabled canvases count. Each event goes to the hit element's nearest handler of
// its kind, on that object or an ancestor. Down, drag and up go to the handlers found when the
// pointer went down; a click follows the up when the pointer is lifted over the same click
// handler it went down on. A World has an event system once a canvas has gone live in it.
#pragma once
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/ui/PointerEvents.h"

#include <glm/glm.hpp>
#include <vector>

namespace locura {

class Canvas;
class Graphic;

class EventSystem final : public System {
public:
    static constexpr int kMousePointerId = -1;

    /// The current World's event system, or nullptr when no canvas has gone live in it.
    static EventSystem* Current();

    void OnPointerEvents() override;

    /// Whether the pointer (a finger id, or -1 for the mouse) is over a raycast-target element
    /// now. A finger that is not touching is over nothing.
    bool IsPointerOverElement(int pointerId = kMousePointerId) const;
    /// The topmost raycast-target graphic at a screen point (pixels), or nullptr.
    Graphic* Raycast(glm::vec2 screenPoint) const;

    /// Live root canvases (active and enabled), bottom first: by sorting order, then in the
    /// order they went live. The interface is drawn in this order.
    std::vector<Canvas*> CanvasesInOrder() const;

    // Canvases register while they are active.
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);

private:
    struct Pointer {
        int id = 0;
        glm::vec2 pressPosition{0};
        Ref<SceneObject> downTarget;
        Ref<SceneObject> upTarget;
        Ref<SceneObject> dragTarget;
        Ref<SceneObject> clickTarget;
    };

    void Press(int id, glm::vec2 position);
    void Drag(int id, glm::vec2 position, glm::vec2 delta);
    void Release(int id, glm::vec2 position, glm::vec2 delta, bool mayClick);
    Pointer* FindPointer(int id);
    PointerEventData MakeData(int id, glm::vec2 position, glm::vec2 delta, glm::vec2 pressPosition) const;

    std::vector<Pointer> pointers;  // pointers that are down
    std::vector<Ref<Canvas>> canvases;  // in the order they went live
};

} // namespace locura
