#pragma once
// OpenGL ES 3.0 for the renderer's own files (never included by game code).

#include <GLES3/gl3.h>

#include <string>

namespace chuchu::gl {

// Compiles and links a program; throws std::runtime_error with the driver's log.
GLuint program(const char* vertexSource, const char* fragmentSource, const char* label);

}  // namespace chuchu::gl
