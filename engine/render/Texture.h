// An image for drawing, as the CPU keeps it: RGBA pixels plus how to sample them. Files are
// loaded once per path and shared; textures made in code (a font atlas, video frames) may be
// changed, and every change bumps Version() so GPU copies are refreshed. The GPU copy is
// always rebuilt from this description (after a lost GL context too).
#pragma once
#include "engine/render/ImageFile.h"

#include <cstdint>
#include <memory>
#include <string>

namespace locura {

class Texture;
using TexturePtr = std::shared_ptr<const Texture>;

class Texture {
public:
    enum class Wrap { Repeat, Clamp };
    enum class Filter { Linear, Nearest };

    Texture(std::string name, Bitmap pixels, Wrap wrap = Wrap::Repeat, Filter filter = Filter::Linear);

    /// Loads `relativePath` below the content folder (SceneManager::ContentDir()), or returns
    /// the cached texture. nullptr with a reason naming the path.
    static TexturePtr Load(const std::string& relativePath, std::string& error);
    /// Loads a file by its own path (cached under that path).
    static TexturePtr LoadFile(const std::string& path, const std::string& assetPath, std::string& error);
    /// Forgets every cached texture (textures still held elsewhere stay valid).
    static void ClearCache();
    /// One white pixel: what an untextured material samples.
    static TexturePtr White();

    /// Replaces the pixels (textures made in code); GPU copies follow on their next use.
    void SetPixels(Bitmap pixels);
    /// The pixels to change in place (a video's next picture); counts as a change.
    Bitmap& EditPixels() {
        ++version;
        return pixels;
    }

    const std::string& Name() const { return name; }
    /// The path below the content folder it was loaded from ("" for textures made in code).
    const std::string& AssetPath() const { return assetPath; }
    const Bitmap& Pixels() const { return pixels; }
    int Width() const { return pixels.width; }
    int Height() const { return pixels.height; }
    Wrap WrapMode() const { return wrap; }
    Filter FilterMode() const { return filter; }
    /// Unique for the life of the process; GPU caches key on it.
    uint64_t Id() const { return id; }
    uint64_t Version() const { return version; }

private:
    std::string name;
    std::string assetPath;
    Bitmap pixels;
    Wrap wrap;
    Filter filter;
    uint64_t id;
    uint64_t version = 1;
};

} // namespace locura
