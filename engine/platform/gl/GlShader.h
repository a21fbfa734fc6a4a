// A linked OpenGL program built from a vertex and a fragment shader, with cached uniform
// locations.
#pragma once

#include <map>
#include <string>

#include "engine/core/Status.h"

namespace engine {

class GlShader {
 public:
  GlShader() = default;
  ~GlShader();
  GlShader(const GlShader&) = delete;
  GlShader& operator=(const GlShader&) = delete;

  // Compiles and links; the message carries the driver's log.
  Status build(const char* name, const char* vertexSource, const char* fragmentSource);
  void use() const;
  int uniform(const char* name);
  unsigned id() const { return mProgram; }

 private:
  unsigned mProgram = 0;
  std::map<std::string, int, std::less<>> mUniforms;
};

}  // namespace engine
