#pragma once
#include <cstdint>
#include <string>

namespace bz {

// Shaders are written once for GLSL 3.30 core and kept inside what GLSL ES 3.00 allows;
// the version line (and ES precision) is prepended here.
uint32_t compileProgram(const char* name, const std::string& vertexBody, const std::string& fragmentBody);

}  // namespace bz
