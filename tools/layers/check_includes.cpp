// Build step: fails when a source under platform/ or the game folders includes a header its
// layer may not see (see include_rules.cpp for the table).
#include <cstdio>

#include "include_rules.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: check_includes SOURCE_DIR\n");
    return 2;
  }
  const auto violations = layers::checkTree(argv[1]);
  for (const auto& v : violations)
    std::fprintf(stderr, "%s:%d: error: \"%s\": %s\n", v.file.c_str(), v.line, v.include.c_str(), v.message.c_str());
  if (!violations.empty()) {
    std::fprintf(stderr, "check_includes: %zu include%s outside the layers (ARCHITECTURE.md, Layout)\n", violations.size(),
                 violations.size() == 1 ? "" : "s");
    return 1;
  }
  return 0;
}
