// The size of the screen (or window) in pixels. The app sets it at start-up (and a window
// backend on resize); input and interface layers read it to place pointer positions.
#pragma once

namespace locura {

class Screen {
public:
    static constexpr int kDefaultWidth = 1920;
    static constexpr int kDefaultHeight = 1080;

    static int Width() { return width; }
    static int Height() { return height; }
    /// Sizes below one pixel are raised to one.
    static void SetSize(int newWidth, int newHeight);

private:
    static inline int width = kDefaultWidth;
    static inline int height = kDefaultHeight;
};

} // namespace locura
