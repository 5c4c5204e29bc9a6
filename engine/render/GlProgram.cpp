/*
 * Builds a GL program from two sources and remembers where its uniforms are. Build drops the old
 * program first, compiles both stages and keeps the new name only once linking has worked, so a
 * failure leaves the object empty. Uniform fills its table on demand, and Release empties it
 * together with the program.
 */
#include "engine/render/GlProgram.h"

#include <GLES3/gl3.h>
#include <vector>

namespace locura {
namespace {

std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // GL's length counts the closing zero and is 0 without a log; one byte at least keeps the text
    // a valid empty string.
    std::vector<char> text(static_cast<size_t>(length > 1 ? length : 1), '\0');
    if (isProgram) glGetProgramInfoLog(object, length, nullptr, text.data());
    else glGetShaderInfoLog(object, length, nullptr, text.data());
    std::string log(text.data());
    if (auto end = log.find('\n'); end != std::string::npos) log.resize(end);
    return log;
}

GLuint Compile(GLenum stage, const std::string& source, std::string& error) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + InfoLog(shader, false);
    glDeleteShader(shader);
    return 0;
}

} // namespace

GlProgram::~GlProgram() { Release(true); }

bool GlProgram::Build(const std::string& versionLine, const char* vertex, const char* fragment, std::string& error) {
    Release(true);
    GLuint vs = Compile(GL_VERTEX_SHADER, versionLine + "\n" + vertex, error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, versionLine + "\n" + fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    GLuint linked = glCreateProgram();
    glAttachShader(linked, vs);
    glAttachShader(linked, fs);
    glLinkProgram(linked);
    // Attached shaders are only marked for deletion here and go away with the program, so neither
    // path below has to free them.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(linked, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = "link: " + InfoLog(linked, true);
        glDeleteProgram(linked);
        return false;
    }
    program = linked;
    return true;
}

void GlProgram::Release(bool contextAlive) {
    if (program && contextAlive) glDeleteProgram(program);
    program = 0;
    // Locations belong to one linked program; kept over a rebuild they could point at other
    // uniforms.
    locations.clear();
}

int GlProgram::Uniform(const std::string& name) {
    auto it = locations.find(name);
    if (it != locations.end()) return it->second;
    int location = program ? glGetUniformLocation(program, name.c_str()) : -1;
    // A missing name is stored as -1 too, so GL is asked only once per name.
    locations.emplace(name, location);
    return location;
}

} // namespace locura
