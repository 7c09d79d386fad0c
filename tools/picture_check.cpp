// Exits 0 when a PNG holds a real picture (neither blank nor uniform), 1 otherwise.
#include <cstdio>

#include "platform/render/picture_check.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: picture_check FILE.png\n");
    return 2;
  }
  std::string why;
  if (!bz::pngHasContent(argv[1], &why)) {
    std::fprintf(stderr, "picture_check: %s: %s\n", argv[1], why.c_str());
    return 1;
  }
  std::printf("picture_check: %s has a picture\n", argv[1]);
  return 0;
}
