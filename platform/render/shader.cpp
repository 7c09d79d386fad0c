/*
 * Joins a vertex and a fragment body into a linked GL program. When a stage or the link fails, the
 * driver's message is logged and 0 is returned. A GL context must be current, and the caller owns
 * the program it gets.
 */
#include "platform/render/shader.h"

#include <string>

#include "platform/core/log.h"
#include "platform/render/gl.h"

namespace bz {

namespace {
const char* versionLine() {
#ifdef BELZORA_GLES
  // The version directive must precede all other code, so this text leads the source. ES has no
  // default precision for fragment floats or shadow samplers, hence the extra lines.
  return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
#else
  return "#version 330 core\n";
#endif
}

GLuint compile(const char* name, GLenum kind, const std::string& body) {
  std::string src = std::string(versionLine()) + body;
  GLuint s = glCreateShader(kind);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[4096];
    glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
    logError(std::string("shader ") + name + (kind == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") + ": " + buf);
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

uint32_t compileProgram(const char* name, const std::string& vs, const std::string& fs) {
  GLuint v = compile(name, GL_VERTEX_SHADER, vs);
  GLuint f = compile(name, GL_FRAGMENT_SHADER, fs);
  // Both stages have been compiled by now, so one run reports the errors of both.
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Attached shaders are only marked here; GL frees them along with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[4096];
    glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
    logError(std::string("shader ") + name + " (link): " + buf);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace bz
