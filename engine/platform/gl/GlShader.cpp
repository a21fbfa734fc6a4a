/*
 * Compiles a vertex and a fragment shader, links them into one program and remembers its uniform
 * locations. A successful build must come before use and uniform, since both work on the program
 * it stores. Every GL call here needs a current context, the destructor's included once a program
 * exists.
 */
#include "engine/platform/gl/GlShader.h"

#include "engine/platform/gl/GlApi.h"

#include <string>
#include <vector>

namespace engine {
namespace {

std::string infoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  // The reported length counts the closing zero; a log of length 0 still gets one zeroed char, so
  // the returned string is empty.
  std::vector<char> text(static_cast<size_t>(std::max(length, 1)));
  if (program) {
    glGetProgramInfoLog(object, length, nullptr, text.data());
  } else {
    glGetShaderInfoLog(object, length, nullptr, text.data());
  }
  return text.data();
}

GLuint compile(GLenum kind, const char* source, std::string& error) {
  GLuint s = glCreateShader(kind);
  // GL joins both strings, so each source compiles as if it began with kGlslHeader.
  const char* parts[] = {kGlslHeader, source};
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    error = infoLog(s, false);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GlShader::~GlShader() {
  if (mProgram) glDeleteProgram(mProgram);
}

Status GlShader::build(const char* name, const char* vertexSource, const char* fragmentSource) {
  std::string error;
  GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, error);
  if (!vs) return Status::error(std::string("shader ") + name + " (vertex): " + error);
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
  if (!fs) {
    glDeleteShader(vs);
    return Status::error(std::string("shader ") + name + " (fragment): " + error);
  }
  mProgram = glCreateProgram();
  glAttachShader(mProgram, vs);
  glAttachShader(mProgram, fs);
  glLinkProgram(mProgram);
  // Attached shaders are only marked here and are freed once the program is deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(mProgram, GL_LINK_STATUS, &ok);
  if (!ok) return Status::error(std::string("shader ") + name + " (link): " + infoLog(mProgram, true));
  return Status::ok();
}

void GlShader::use() const { glUseProgram(mProgram); }

int GlShader::uniform(const char* name) {
  auto it = mUniforms.find(name);
  if (it != mUniforms.end()) return it->second;
  const int location = glGetUniformLocation(mProgram, name);
  // A name the program lacks gives -1, which is cached too.
  mUniforms.emplace(name, location);
  return location;
}

}  // namespace engine
