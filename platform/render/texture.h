#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bz {

// RGBA8 pixels, rows bottom-up as GL expects. For procedural surfaces alpha holds a height
// the lighting uses as bump (0 = groove, 1 = raised); they are opaque.
struct ImageData {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  uint8_t* at(int x, int y) { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
  const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
};

// Surfaces drawn by our own code, tiling seamlessly: "wood" (floorboards), "wood_dark"
// (furniture, doors), "plaster", "wallpaper", "tiles", "tiles_checker", "brick", "rust",
// "metal", "concrete", "fabric", "dirt", "grass", "noise"; UI shapes "circle", "ring",
// "roundrect", "white". A "#N" suffix picks another seed ("wallpaper#2").
// Returns false for an unknown name.
bool generateTexture(std::string_view spec, ImageData& out, int size = 256);
bool isProceduralTexture(std::string_view spec);
const std::vector<std::string>& proceduralTextureNames();
// A picture file (PNG, JPEG) under assets/ or an absolute path.
bool loadImageFile(const std::string& nameOrPath, ImageData& out);

// GL textures by spec (procedural name or image file); made on first use.
class TextureCache {
 public:
  // 0 when the spec is neither a procedural name nor a readable file.
  uint32_t get(std::string_view spec);
  uint32_t white();
  void release();
 private:
  struct Entry { std::string spec; uint32_t tex; };
  std::vector<Entry> entries_;
  uint32_t white_ = 0;
};
uint32_t uploadTexture(const ImageData& img, bool mipmaps, bool repeat);

}  // namespace bz
