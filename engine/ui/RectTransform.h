// The rectangle of an interface element, placed against its parent's rectangle: the anchors
// mark a point or an area of the parent (fractions, 0..1), the pivot is the element's own
// reference point (fractions of its size), anchoredPosition is the pivot's offset from the
// anchor point and sizeDelta is the size beyond the anchored area. Units are the canvas's
// interface units; the canvas's scale factor turns them into pixels. The object's Transform
// does not move an element. Scene data: anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta.
#pragma once
#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace locura {

class Canvas;

/// An axis-aligned rectangle: its bottom-left corner and its size.
struct UiRect {
    glm::vec2 min{0};
    glm::vec2 size{0};

    glm::vec2 Max() const { return min + size; }
    glm::vec2 Center() const { return min + size * 0.5f; }
    float Width() const { return size.x; }
    float Height() const { return size.y; }
    /// The left and bottom edges belong to the rectangle, the right and top edges do not, so
    /// two elements side by side never both claim a point.
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x < min.x + size.x && p.y < min.y + size.y; }
    bool operator==(const UiRect&) const = default;
};

class RectTransform final : public Component {
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0};
    glm::vec2 sizeDelta{100};

    /// The rectangle in its own units, relative to the pivot (min = -pivot x size).
    UiRect Rect() const;
    /// The rectangle in interface units from the canvas's bottom-left corner.
    UiRect CanvasRect() const;
    /// The rectangle on the screen, pixels from the bottom-left corner.
    UiRect ScreenRect() const;
    /// Whether a screen point (pixels) lies inside the screen rectangle.
    bool Contains(glm::vec2 screenPoint) const { return ScreenRect().Contains(screenPoint); }
    /// A screen point in the element's own units, relative to its pivot.
    glm::vec2 ScreenToLocal(glm::vec2 screenPoint) const;

    /// The outermost canvas above this element (or on it), or nullptr.
    Canvas* GetCanvas() const;
    /// That canvas's scale factor; 1 for an element outside any canvas, which lays out
    /// against the whole screen.
    float ScaleFactor() const;

    /// The rectangle of `object` in interface units: its RectTransform placed in its parent's
    /// rectangle, the whole screen for a root canvas, its parent's rectangle for an object
    /// without a RectTransform.
    static UiRect LayoutOf(const SceneObject& object, float scale);
};

} // namespace locura
