/*
 * Turns a vertex and a fragment source into one linked GL program, which the object owns and
 * deletes with itself. Each stage is compiled, then both are linked; the first failure stops the
 * build, releases what was created so far and leaves GL's message in `error`. Building and
 * destroying both need a current context.
 */
#include "platform/render/gl/GlProgram.h"

#include <vector>

namespace platform {
namespace {

// Goes ahead of the source because GLSL ES accepts #version only at the very start; fragment
// shaders also have no default float precision.
constexpr const char* c_prefix = "#version 300 es\nprecision highp float;\nprecision highp int;\n";

// The compiler's or linker's message, through the query pair of a shader or a program.
std::string InfoLog(GLuint id, void (*query)(GLuint, GLenum, GLint*),
                    void (*read)(GLuint, GLsizei, GLsizei*, GLchar*)) {
    GLint length = 0;
    query(id, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the closing null; with no log, one zero byte still gives an
    // empty string.
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1), '\0');
    read(id, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return log.data();
}

GLuint Compile(GLenum kind, const char* source, std::string& error) {
    const GLuint shader = glCreateShader(kind);
    const char* parts[] = {c_prefix, source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") +
                InfoLog(shader, glGetShaderiv, glGetShaderInfoLog);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::~GlProgram() {
    if (m_program) glDeleteProgram(m_program);
}

bool GlProgram::Build(const char* vertexSource, const char* fragmentSource, std::string& error) {
    const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vertex) return false;
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fragment) {
        glDeleteShader(vertex);
        return false;
    }
    m_program = glCreateProgram();
    glAttachShader(m_program, vertex);
    glAttachShader(m_program, fragment);
    glLinkProgram(m_program);
    // Attached shaders are only marked here and go away with the program, so success and link
    // failure need no further clean-up.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(m_program, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = "link: " + InfoLog(m_program, glGetProgramiv, glGetProgramInfoLog);
        glDeleteProgram(m_program);
        // Zero keeps the destructor from deleting the same name again.
        m_program = 0;
        return false;
    }
    return true;
}

}  // namespace platform
