// One linked GL shader program with its uniform locations looked up once by name. Only the
// GL renderer uses it; GL names are plain integers here so no GL header leaks out.
#pragma once
#include <string>
#include <unordered_map>

namespace locura {

class GlProgram {
public:
    GlProgram() = default;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram();

    /// Compiles and links; `versionLine` goes in front of both sources ("#version 300 es").
    /// False with the compiler's first complaint in `error`.
    bool Build(const std::string& versionLine, const char* vertex, const char* fragment, std::string& error);
    /// Deletes the program (context alive) or only forgets it (context lost).
    void Release(bool contextAlive);
    bool Valid() const { return program != 0; }
    unsigned int Name() const { return program; }
    /// The uniform's location, -1 when the program has none by that name (setting it then does nothing).
    int Uniform(const std::string& name);

private:
    unsigned int program = 0;
    std::unordered_map<std::string, int> locations;
};

} // namespace locura
