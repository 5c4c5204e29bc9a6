/*
 * Refuses every screenshot with a one-line reason that names the path, touching no file.
 */
#include "engine/render/NullRenderer.h"

namespace locura {

bool NullRenderer::Screenshot(const std::string& path, std::string& error) {
    error = "no GL context: headless runs draw nothing, \"" + path + "\" not written";
    return false;
}

} // namespace locura
