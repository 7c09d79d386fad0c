#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/ui.h"

namespace bz {

class FontAtlas;
class Renderer;

// The region of a filled image that shows `amount` (0..1) of a rect, as a triangle list in
// screen pixels. Origins as the Image's fillOrigin: Horizontal 0 left 1 right; Vertical 0 bottom
// 1 top; Radial90 0 bottom-left 1 top-left 2 top-right 3 bottom-right; Radial180 0 bottom
// 1 left 2 top 3 right; Radial360 0 bottom 1 right 2 top 3 left.
void buildFillGeometry(const Vec4& rect, FillMethod method, int origin, bool clockwise, float amount,
                       std::vector<Vec2>& triangles);
// Row i of an expanded drop-down's option list: stacked downwards from the control's bottom
// edge, each as tall as the control.
Vec4 dropdownOptionRect(const Vec4& controlRect, int index);

// Draws UiSystem's draw list over the frame: text with real fonts, images (colour, alpha,
// fill), button states, sliders, drop-downs and input fields without child visuals.
class UiRenderer {
 public:
  UiRenderer();
  ~UiRenderer();
  bool init();
  void shutdown();
  // Returns the number of quads (or quad-equivalents) drawn.
  int draw(Renderer& r, int width, int height);
  // The atlas for a face at about `pixelSize` (sizes are bucketed; scale the quads by the ratio).
  const FontAtlas* font(const std::string& file, float pixelSize, float& scaleOut);

 private:
  struct Vertex { float x, y, u, v, r, g, b, a, mode; };
  struct FontEntry { std::string file; int size; std::unique_ptr<FontAtlas> atlas; uint32_t tex; };
  void flush();
  void setTexture(uint32_t tex);
  void quad(Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, const Color& c, float mode);
  void rect(const Vec4& r, const Color& c);
  void text(const std::string& s, const Vec4& r, TextAnchor a, float pixelSize, bool bold, const std::string& fontFile,
            const Color& c);
  void drawImage(const Image& img, const Vec4& r, const Color& c, Renderer& rr);
  void drawControlExtras(GameObject* obj, const Vec4& r, float alpha, float canvasScale, Renderer& rr);

  uint32_t program_ = 0, vao_ = 0, vbo_ = 0;
  int32_t uProj_ = -1, uTex_ = -1;
  uint32_t currentTex_ = 0, white_ = 0, circle_ = 0;
  std::vector<Vertex> verts_;
  std::vector<Vec2> fillTris_;
  struct OpenList { const Dropdown* dropdown; Vec4 rect; float alpha; };
  std::vector<OpenList> openLists_;   // expanded drop-downs, drawn over everything else
  std::vector<FontEntry> fonts_;
  int quads_ = 0;
  uint64_t frame_ = 0;
};

}  // namespace bz
