// The OpenGL functions the renderer calls: OpenGL 3.3 core through GLEW on the desktop, WebGL 2
// (OpenGL ES 3.0) in the browser. The renderer uses only what both have.
#pragma once

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <GL/glew.h>
#endif

namespace engine {

// The first line of every shader of ours: the shading language of the build's OpenGL. The
// sources after it are written in the part GLSL 3.30 and GLSL ES 3.00 share.
#if defined(__EMSCRIPTEN__)
inline constexpr const char* kGlslHeader = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
inline constexpr const char* kGlslHeader = "#version 330 core\n";
#endif

}  // namespace engine
