/*
 * Turns a pair of GLSL sources into a linked program, compiling each stage through shader and
 * throwing with the label and the driver's log when a step fails; a GL context must be current.
 */
#include "platform/render/Gl.h"

#include <stdexcept>
#include <vector>

namespace chuchu::gl {

namespace {
GLuint shader(GLenum kind, const char* source, const char* label) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The extra zeroed byte keeps the text terminated even when the driver reports a log
        // length of 0.
        std::vector<char> log(std::size_t(len) + 1, 0);
        glGetShaderInfoLog(s, len, nullptr, log.data());
        glDeleteShader(s);
        throw std::runtime_error(std::string("shader ") + label + ": " + log.data());
    }
    return s;
}
}  // namespace

GLuint program(const char* vs, const char* fs, const char* label) {
    const GLuint v = shader(GL_VERTEX_SHADER, vs, label);
    const GLuint f = shader(GL_FRAGMENT_SHADER, fs, label);
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion here; GL frees them once the program that
    // holds them is deleted.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(std::size_t(len) + 1, 0);
        glGetProgramInfoLog(p, len, nullptr, log.data());
        glDeleteProgram(p);
        throw std::runtime_error(std::string("program ") + label + ": " + log.data());
    }
    return p;
}

}  // namespace chuchu::gl
