/*
 * Hands out shared textures from one map keyed by the resolved file path. Load turns a content
 * path into a full one and passes it to LoadFile, which decodes the image on a miss. A failed load
 * stores nothing, so the next call tries the disk again.
 */
#include "engine/render/Texture.h"

#include "engine/core/ContentPath.h"
#include "engine/core/SceneManager.h"

#include <atomic>
#include <filesystem>
#include <map>

namespace locura {
namespace {

// Counts from 1 and is atomic, so constructors running on different threads still draw different
// ids.
std::atomic<uint64_t> nextTextureId{1};

std::map<std::string, TexturePtr>& Cache() {
    static std::map<std::string, TexturePtr> cache;
    return cache;
}

} // namespace

Texture::Texture(std::string name, Bitmap pixels, Wrap wrap, Filter filter)
    : name(std::move(name)), pixels(std::move(pixels)), wrap(wrap), filter(filter), id(nextTextureId++) {}

TexturePtr Texture::Load(const std::string& relativePath, std::string& error) {
    std::string full;
    if (!ContentPath::Resolve(SceneManager::ContentDir(), relativePath, full, error)) return error = "texture: " + error, nullptr;
    return LoadFile(full, relativePath, error);
}

TexturePtr Texture::LoadFile(const std::string& path, const std::string& assetPath, std::string& error) {
    // A hit returns before the disk is looked at, so a file changed since its first load shows up
    // only after ClearCache().
    auto it = Cache().find(path);
    if (it != Cache().end()) return it->second;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "texture \"" + (assetPath.empty() ? path : assetPath) + "\" not found";
        return nullptr;
    }
    Bitmap image;
    if (!ImageFile::Read(path, image, error)) return nullptr;
    // Non-const here so that assetPath can still be set; callers receive it as const through
    // TexturePtr.
    auto texture = std::make_shared<Texture>(std::filesystem::path(path).stem().string(), std::move(image));
    texture->assetPath = assetPath;
    Cache()[path] = texture;
    return texture;
}

void Texture::ClearCache() { Cache().clear(); }

TexturePtr Texture::White() {
    // Lives outside the cache, so ClearCache() does not touch it.
    static const TexturePtr white = [] {
        Bitmap image;
        image.width = image.height = 1;
        image.rgba = {255, 255, 255, 255};
        return std::make_shared<const Texture>("white", std::move(image), Wrap::Repeat, Filter::Nearest);
    }();
    return white;
}

void Texture::SetPixels(Bitmap next) {
    pixels = std::move(next);
    ++version;
}

} // namespace locura
