// Interface pictures drawn from code: the brain that fills with madness, the joystick, buttons,
// icons and the crosshair dot. White with coverage in
// alpha and grooves in grey, so an Image's colour tints it. Written as
// <content>/textures/<name>.png.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace locura::assetgen {

struct Sprite {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // top row first

    uint8_t Alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
    uint8_t Grey(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

/// A brain seen from the side: two lobes, folds, the cerebellum and the stem at the bottom.
Sprite BrainSprite(int width, int height);

/// The touch interface's pictures, white with coverage in alpha like the brain:
/// "joystick_ring", "joystick_knob", "button", "crosshair", and the icons "icon_sprint",
/// "icon_jump", "icon_crouch", "icon_use", "icon_pause", all drawn with one stroke width.
struct InterfaceSprite {
    std::string name;
    int size = 0;
    bool icon = false;
};
const std::vector<InterfaceSprite>& InterfaceSprites();
/// One of them by name (empty sprite for an unknown name).
Sprite InterfaceSpriteNamed(const std::string& name, int size);

/// Writes every sprite; empty on success, else a one-line reason naming the file.
std::string WriteSprites(const std::filesystem::path& contentDir);

}  // namespace locura::assetgen
