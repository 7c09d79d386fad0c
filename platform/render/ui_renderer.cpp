/*
 * Turns the UI system's flat draw list into textured triangles and draws them in list order, later
 * items over earlier ones. init must succeed first; draw then sets the GL state and walks the
 * list, while rect, text and drawImage append vertices to one shared batch. setTexture flushes
 * that batch whenever the texture changes, so order on screen is kept with few draw calls. Font
 * atlases are built on first use, and open dropdown lists are put aside and drawn after everything
 * else.
 */
#include "platform/render/ui_renderer.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "platform/core/game_object.h"
#include "platform/render/font.h"
#include "platform/render/gl.h"
#include "platform/render/renderer.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"
#include "platform/ui/ui_system.h"

namespace bz {

namespace {

// The four attribute locations are fixed here and must agree with the pointers set in init.
const char* kUiVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
uniform mat4 uProj;
out vec2 vUV;
out vec4 vColor;
out float vMode;
void main() {
  vUV = aUV;
  vColor = aColor;
  vMode = aMode;
  gl_Position = uProj * vec4(aPos, 0.0, 1.0);
}
)";
// Mode travels as a float equal to 0, 1 or 2 and is compared halfway between, so slight
// interpolation error cannot pick another branch.
const char* kUiFs = R"(
in vec2 vUV;
in vec4 vColor;
in float vMode;
out vec4 fragColor;
uniform sampler2D uTex;
void main() {
  vec4 t = texture(uTex, vUV);
  if (vMode > 1.5) fragColor = vec4(t.rgb, 1.0) * vColor;          // surface texture: alpha is relief
  else if (vMode > 0.5) fragColor = vec4(vColor.rgb, vColor.a * t.r); // glyph coverage
  else fragColor = t * vColor;
}
)";

// Glyphs are rasterised only at these pixel sizes and scaled to the rest, which limits the number
// of atlases when text sizes vary.
const int kSizeBuckets[] = {10, 12, 14, 16, 18, 20, 24, 28, 32, 40, 48, 56, 64, 80, 96, 128, 160};

// A font asset's file, resolved under assets/ once.
const std::string& fontFile(const std::string& file) {
  static std::deque<std::pair<std::string, std::string>> resolved;   // stable references
  // A returned reference stays valid because entries are only ever appended. file must not be
  // empty: its first character decides whether the path is absolute.
  for (auto& [k, v] : resolved)
    if (k == file) return v;
  resolved.emplace_back(file, file[0] == '/' ? file : assetPath(file));
  return resolved.back().second;
}

Color mulColor(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Where a ray from c at angle a leaves the rect (c is inside or on its edge).
Vec2 rayToRect(const Vec4& r, Vec2 c, float a) {
  float dx = std::cos(a), dy = std::sin(a);
  // In floats cos(pi/2) is a tiny non-zero number. For a centre on the rect's left edge, the
  // distance 0 divided by it would give t = 0 and collapse a ray along that edge onto its start.
  if (std::fabs(dx) < 1e-6f) dx = 0;
  if (std::fabs(dy) < 1e-6f) dy = 0;
  // The nearest of the sides lying ahead is the exit. The value stays huge only if both directions
  // are 0, and then the point falls back to c.
  float t = 1e30f;
  if (dx > 0) t = std::min(t, (r.x + r.z - c.x) / dx);
  if (dx < 0) t = std::min(t, (r.x - c.x) / dx);
  if (dy > 0) t = std::min(t, (r.y + r.w - c.y) / dy);
  if (dy < 0) t = std::min(t, (r.y - c.y) / dy);
  if (t > 1e29f) t = 0;
  return {c.x + dx * t, c.y + dy * t};
}

}  // namespace

// Replaces tris with the visible part of r as a plain triangle list, in the same coordinates as r.
// amount is clamped to 0..1; nothing to show, or a rect without area, leaves the list empty.
void buildFillGeometry(const Vec4& r, FillMethod method, int origin, bool clockwise, float amount,
                       std::vector<Vec2>& tris) {
  tris.clear();
  float f = std::clamp(amount, 0.0f, 1.0f);
  if (f <= 0.0f || r.z <= 0 || r.w <= 0) return;
  auto quadOf = [&](float x0, float y0, float x1, float y1) {
    tris.insert(tris.end(), {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}});
  };
  if (method == FillMethod::Horizontal) {
    // For r = {10, 0, 200, 20} and amount 0.25 the width is 50: x runs from 10 to 60, or from 160
    // to 210 with origin 1, which fills from the right.
    float w = r.z * f;
    if (origin == 1) quadOf(r.x + r.z - w, r.y, r.x + r.z, r.y + r.w);
    else quadOf(r.x, r.y, r.x + w, r.y + r.w);
    return;
  }
  if (method == FillMethod::Vertical) {
    float h = r.w * f;
    // y grows upwards, so origin 1 hangs the fill from the top and any other value stands it on
    // the bottom.
    if (origin == 1) quadOf(r.x, r.y + r.w - h, r.x + r.z, r.y + r.w);
    else quadOf(r.x, r.y, r.x + r.z, r.y + h);
    return;
  }
  // Radial: a wedge around a centre, worked out in the unit square and then stretched onto the
  // rect, so half of a gauge is half of its picture whatever its aspect.
  const Vec4 unit{0, 0, 1, 1};
  Vec2 c;
  float lo, hi;
  // The second modulo handles negative origins, whose remainder is negative in C++: -1 gives -1,
  // then 3.
  int o = ((origin % 4) + 4) % 4;
  if (method == FillMethod::Radial90) {
    // Origins go bottom left, top left, top right, bottom right. Each start angle is the lower end
    // of the quarter turn that lies inside the square; the two tables must keep the same order.
    const Vec2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const float los[4] = {0, -kPi / 2, -kPi, kPi / 2};
    c = corners[o];
    lo = los[o];
    hi = lo + kPi / 2;
  } else if (method == FillMethod::Radial180) {
    // Centres at the middle of the bottom, left, top and right sides, each with the half turn that
    // faces inwards.
    const Vec2 mids[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
    const float los[4] = {0, -kPi / 2, -kPi, kPi / 2};
    c = mids[o];
    lo = los[o];
    hi = lo + kPi;
  } else {
    // A full turn starts at the bottom, right, top or left. That start is the upper limit for
    // clockwise and the lower one otherwise, since angles grow anticlockwise.
    const float starts[4] = {-kPi / 2, 0, kPi / 2, kPi};
    c = {0.5f, 0.5f};
    if (clockwise) { hi = starts[o]; lo = hi - 2 * kPi; }
    else { lo = starts[o]; hi = lo + 2 * kPi; }
  }
  float a0, a1;   // the shown wedge
  // Clockwise eats downwards from hi. From the top with amount 0.25, hi is pi/2 and a0 is 0, so
  // the upper right quarter shows.
  if (clockwise) { a1 = hi; a0 = hi - (hi - lo) * f; }
  else { a0 = lo; a1 = lo + (hi - lo) * f; }

  // Boundary points in angle order: the wedge's two edges and the square's corners between them.
  Vec2 pts[8];
  float angs[8];
  int n = 0;
  angs[n] = a0; pts[n++] = rayToRect(unit, c, a0);
  const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (const Vec2& k : corners) {
    Vec2 d = k - c;
    // For Radial90 the centre is itself a corner, and a zero vector has no angle.
    if (glm::length(d) < 1e-4f) continue;
    float a = std::atan2(d.y, d.x);
    while (a < a0) a += 2 * kPi;
    while (a - 2 * kPi > a0) a -= 2 * kPi;
    // The loops above move the corner's angle to within a turn after a0. The margin drops corners
    // that coincide with a wedge edge, which would add empty triangles. For a wedge from 0 to pi/2
    // about the middle only (1, 1), at pi/4, is kept.
    if (a > a0 + 1e-5f && a < a1 - 1e-5f) { angs[n] = a; pts[n++] = k; }
  }
  angs[n] = a1; pts[n++] = rayToRect(unit, c, a1);
  // Insertion sort of the middle points by angle.
  for (int i = 2; i < n - 1; ++i)
    for (int j = i; j > 1 && angs[j] < angs[j - 1]; --j) { std::swap(angs[j], angs[j - 1]); std::swap(pts[j], pts[j - 1]); }
  auto place = [&](Vec2 q) { return Vec2(r.x + q.x * r.z, r.y + q.y * r.w); };
  // A fan around the centre: n boundary points give n - 1 triangles. Points are stretched onto r
  // only now, after all angles were settled in the unit square.
  for (int i = 0; i + 1 < n; ++i) tris.insert(tris.end(), {place(c), place(pts[i]), place(pts[i + 1])});
}

// Options hang below the control, each as large as it. With cr = {100, 300, 200, 40}, option 0
// starts at y 260 and option 1 at 220.
Vec4 dropdownOptionRect(const Vec4& cr, int index) { return {cr.x, cr.y - cr.w * float(index + 1), cr.z, cr.w}; }

UiRenderer::UiRenderer() = default;
UiRenderer::~UiRenderer() = default;

// Needs a current GL context. If the program does not compile it returns false with program_ at 0,
// which makes draw do nothing.
bool UiRenderer::init() {
  program_ = compileProgram("ui", kUiVs, kUiFs);
  if (!program_) return false;
  uProj_ = glGetUniformLocation(program_, "uProj");
  uTex_ = glGetUniformLocation(program_, "uTex");
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  // The buffer must be bound before the pointers are set, because the vertex array records which
  // buffer each attribute reads. flush refills this same buffer, so the layout needs no further
  // setup.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, mode)));
  glBindVertexArray(0);
  verts_.reserve(6 * 4096);
  return true;
}

void UiRenderer::shutdown() {
  for (auto& f : fonts_)
    if (f.tex) glDeleteTextures(1, &f.tex);
  fonts_.clear();
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (program_) glDeleteProgram(program_);
  // Zeroing the ids makes a second call find nothing to delete. The white and circle textures are
  // not deleted here, as the renderer's texture cache owns them.
  vbo_ = vao_ = program_ = 0;
}

// Returns the atlas for a file at the nearest bucket and, in scaleOut, the factor that brings its
// glyphs to pixelSize. The atlas is allocated apart from its entry, so the pointer survives growth
// of fonts_ and lasts until shutdown. Null means that even the default font could not be built.
const FontAtlas* UiRenderer::font(const std::string& file, float pixelSize, float& scaleOut) {
  int bucket = kSizeBuckets[0];
  for (int b : kSizeBuckets)
    if (std::fabs(float(b) - pixelSize) < std::fabs(float(bucket) - pixelSize)) bucket = b;
  // Ties keep the smaller bucket: 22 is 2 away from both 20 and 24, so 20 is used with scale 1.1.
  // Beyond the table 200 uses 160 with scale 1.25.
  scaleOut = pixelSize / float(bucket);
  for (auto& f : fonts_)
    if (f.size == bucket && f.file == file) return f.atlas.get();
  auto atlas = std::make_unique<FontAtlas>();
  uint32_t tex = 0;
  if (!atlas->build(file, float(bucket))) {
    // Recurses at most once, since the default file fails this test. The nested call overwrites
    // scaleOut itself.
    if (file != defaultFontPath(false)) return font(defaultFontPath(false), pixelSize, scaleOut);
    return nullptr;
  }
  // Without a program only the atlas is made, with texture 0: enough to measure text, with no GL
  // calls.
  if (program_) {
    flush();   // queued quads belong to the texture bound now
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // One byte per pixel means rows need not be multiples of four, the default alignment; with
    // that, odd widths would come out sheared.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas->atlasWidth(), atlas->atlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas->pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The bind above bypassed setTexture, so its record is reset and the next text call binds the
    // atlas properly.
    currentTex_ = 0;
  }
  fonts_.push_back({file, bucket, std::move(atlas), tex});
  return fonts_.back().atlas.get();
}

// Draws the queued vertices with the texture bound at this moment and empties the queue. Program
// and vertex array are expected to be bound already, as draw does.
void UiRenderer::flush() {
  if (verts_.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Specifying the whole store anew each time lets the driver hand out fresh memory instead of
  // waiting for an earlier draw that still reads the old one.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts_.size() * sizeof(Vertex)), verts_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(verts_.size()));
  verts_.clear();
}

void UiRenderer::setTexture(uint32_t tex) {
  if (tex == currentTex_) return;
  // Has to come before the bind: the queued vertices carry no texture of their own and would
  // otherwise be drawn with the new one.
  flush();
  glBindTexture(GL_TEXTURE_2D, tex);
  currentTex_ = tex;
}

// Queues two triangles that share the diagonal from p0 to p1. Call setTexture first, since a later
// change of texture flushes what is queued.
void UiRenderer::quad(Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, const Color& c, float mode) {
  Vertex a{p0.x, p0.y, uv0.x, uv0.y, c.r, c.g, c.b, c.a, mode};
  Vertex b{p1.x, p0.y, uv1.x, uv0.y, c.r, c.g, c.b, c.a, mode};
  Vertex d{p1.x, p1.y, uv1.x, uv1.y, c.r, c.g, c.b, c.a, mode};
  Vertex e{p0.x, p1.y, uv0.x, uv1.y, c.r, c.g, c.b, c.a, mode};
  verts_.insert(verts_.end(), {a, b, d, a, d, e});
  ++quads_;
}

void UiRenderer::rect(const Vec4& r, const Color& c) {
  // White times the vertex colour is the plain colour, so flat rects go through the same shader
  // and can share a batch with untextured images.
  setTexture(white_);
  quad({r.x, r.y}, {r.x + r.z, r.y + r.w}, {0, 0}, {1, 1}, c, 0);
}

void UiRenderer::text(const std::string& s, const Vec4& r, TextAnchor a, float pixelSize, bool bold,
                      const std::string& faceFile, const Color& c) {
  if (s.empty() || pixelSize < 1.0f || c.a <= 0.0f) return;
  float scale = 1;
  // An explicit face file takes precedence and bold then has no effect. The call may build an
  // atlas and flush, so it comes before any glyph is queued.
  const FontAtlas* f = font(faceFile.empty() ? defaultFontPath(bold) : faceFile, pixelSize, scale);
  if (!f) return;
  uint32_t tex = 0;
  for (auto& e : fonts_)
    if (e.atlas.get() == f) tex = e.tex;
  setTexture(tex);
  // Kept between calls so that drawing text does not allocate each time; it must be cleared
  // because its old contents survive.
  thread_local std::vector<PlacedGlyph> glyphs;
  glyphs.clear();
  layoutText(*f, s, r, a, scale, glyphs);
  for (const auto& g : glyphs) quad(g.p0, g.p1, g.uv0, g.uv1, c, 1);
}

void UiRenderer::drawImage(const Image& img, const Vec4& r, const Color& c, Renderer& rr) {
  // White is the fallback for an image without a sprite, a sprite without a texture and a texture
  // that failed to load, leaving a plain tinted rect.
  uint32_t tex = white_;
  float mode = 0;
  Color col = c;
  if (img.sprite) {
    col = mulColor(col, img.sprite->tint);
    if (!img.sprite->texture.empty()) {
      if (uint32_t t = rr.textures().get(img.sprite->texture)) {
        tex = t;
        const std::string& spec = img.sprite->texture;
        bool shape = spec == "circle" || spec == "ring" || spec == "roundrect" || spec == "white";
        // Generated surfaces keep relief in alpha, so blending by it would turn their grooves
        // transparent; mode 2 ignores it. The shapes hold real coverage there and remain in mode
        // 0.
        if (isProceduralTexture(spec) && !shape) mode = 2;
      }
    }
  }
  setTexture(tex);
  if (img.type != ImageType::Filled) {
    quad({r.x, r.y}, {r.x + r.z, r.y + r.w}, {0, 0}, {1, 1}, col, mode);
    return;
  }
  buildFillGeometry(r, img.fillMethod, img.fillOrigin, img.fillClockwise, img.fillAmount(), fillTris_);
  for (const Vec2& p : fillTris_) {
    // Texture coordinates follow the position in the full rect, so a fill uncovers the picture
    // instead of squeezing it: x = 60 in a rect from 10, 200 wide, gives u = 0.25.
    Vec2 uv{r.z > 0 ? (p.x - r.x) / r.z : 0, r.w > 0 ? (p.y - r.y) / r.w : 0};
    verts_.push_back({p.x, p.y, uv.x, uv.y, col.r, col.g, col.b, col.a, mode});
  }
  // The counter takes two triangles as one quad, and an odd one out is rounded away.
  quads_ += int(fillTris_.size() / 6);
}

void UiRenderer::drawControlExtras(GameObject* obj, const Vec4& r, float alpha, float cs, Renderer&) {
  // Controls whose scene gives them no child visuals get drawn ones.
  if (obj->transform().childCount() > 0) return;
  const Color ink{0.86f, 0.84f, 0.80f, alpha};
  if (auto* s = obj->getComponent<Slider>()) {
    float range = s->maxValue - s->minValue;
    // Equal limits would divide by zero, so such a slider shows as empty. From 0 to 10 with value
    // 2.5, t is 0.25.
    float t = range != 0 ? std::clamp((s->value() - s->minValue) / range, 0.0f, 1.0f) : 0.0f;
    float th = std::max(2.0f, r.w * 0.25f);
    Vec4 track{r.x, r.y + (r.w - th) * 0.5f, r.z, th};
    rect(track, {0.1f, 0.1f, 0.1f, 0.8f * alpha});
    rect({track.x, track.y, track.z * t, track.w}, {0.55f, 0.08f, 0.06f, alpha});
    float hs = r.w * 0.9f;
    setTexture(circle_);
    Color hc = s->isInteractable() ? ink : Color{0.5f, 0.5f, 0.5f, alpha};
    // The handle is centred on the end of the filled part, so at either limit half of it reaches
    // past the track.
    quad({r.x + r.z * t - hs * 0.5f, r.y + (r.w - hs) * 0.5f}, {r.x + r.z * t + hs * 0.5f, r.y + (r.w + hs) * 0.5f}, {0, 0}, {1, 1}, hc, 0);
  } else if (auto* d = obj->getComponent<Dropdown>()) {
    float px = r.w * 0.5f;
    float pad = r.w * 0.3f;
    static const std::string none;
    // An index outside the options shows no caption; the bounds are checked before the vector is
    // read.
    const std::string& caption = d->value() >= 0 && d->value() < int(d->options.size()) ? d->options[size_t(d->value())] : none;
    static const std::string arrow = "\u25BC", face;
    // The caption gives up a further px of width for the arrow. At height 40, px is 20 and pad 12,
    // leaving the width minus 44.
    text(caption, {r.x + pad, r.y, r.z - pad * 2 - px, r.w}, TextAnchor::MiddleLeft, px, false, face, ink);
    text(arrow, {r.x, r.y, r.z - pad, r.w}, TextAnchor::MiddleRight, px * 0.7f, false, face, ink);
    // The open list hangs over what is drawn after the control: it is drawn last.
    if (d->expanded) openLists_.push_back({d, r, alpha});
  } else if (auto* in = obj->getComponent<InputField>()) {
    float px = r.w * 0.5f;
    float pad = r.w * 0.3f;
    Vec4 tr{r.x + pad, r.y, r.z - pad * 2, r.w};
    bool empty = in->text.empty();
    static const std::string face;
    text(empty ? in->placeholder : in->text, tr, TextAnchor::MiddleLeft, px, false, face,
         empty ? Color{ink.r, ink.g, ink.b, 0.45f * alpha} : ink);
    // Frames are counted in draw calls: the caret shows for 30 and hides for 30, a one-second
    // cycle at 60 frames a second.
    if (in->focused && (frame_ / 30) % 2 == 0) {
      float scale = 1;
      float w = 0;
      // Measured with the same font and size as the text above, or the caret would drift from the
      // last letter. For an empty field w remains 0, so the caret stands at the start of the
      // placeholder.
      if (const FontAtlas* f = font(defaultFontPath(false), px, scale); f && !empty) w = measureLine(*f, in->text, scale);
      rect({tr.x + w + 1, r.y + r.w * 0.2f, std::max(1.5f, cs * 2), r.w * 0.6f}, ink);
    }
  } else if (auto* tg = obj->getComponent<Toggle>()) {
    float b = std::min(r.z, r.w) * 0.6f;
    // The left margin equals the one above and below, so the box sits squarely at the control's
    // left end.
    Vec4 box{r.x + (r.w - b) * 0.5f, r.y + (r.w - b) * 0.5f, b, b};
    rect(box, {0.1f, 0.1f, 0.1f, 0.9f * alpha});
    if (tg->isOn) rect({box.x + b * 0.2f, box.y + b * 0.2f, b * 0.6f, b * 0.6f}, ink);
  }
}

int UiRenderer::draw(Renderer& rr, int width, int height) {
  // Counted before the early returns, so the caret's rhythm goes on through frames in which
  // nothing is drawn.
  ++frame_;
  UiSystem* ui = World::get().system<UiSystem>();
  if (!program_ || !ui) return 0;
  const auto& list = ui->drawList();
  if (list.empty()) return 0;
  // Looked up once and kept for later frames; rect and the slider handle rely on these two ids.
  if (!white_) white_ = rr.textures().white();
  if (!circle_) circle_ = rr.textures().get("circle");
  quads_ = 0;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Keep the target's alpha at 1 so screenshots stay opaque.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  glUseProgram(program_);
  // One unit per pixel with the origin at the bottom left, the space in which item rects are
  // given.
  Mat4 proj = glm::ortho(0.0f, float(width), 0.0f, float(height), -1.0f, 1.0f);
  glUniformMatrix4fv(uProj_, 1, GL_FALSE, &proj[0][0]);
  glUniform1i(uTex_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  // Other passes may have bound anything since the last frame, so the record and the real binding
  // are brought to the same state.
  currentTex_ = 0;
  glBindTexture(GL_TEXTURE_2D, 0);

  // What lies under an opaque full-screen picture (a loading screen) is not drawn.
  const size_t first = size_t(std::max(0, ui->coverIndex()));
  for (size_t i = first; i < list.size(); ++i) {
    const auto& item = list[i];
    Graphic* g = item.graphic;
    if (!g) {
      rect(item.rect, {0, 0, 0, item.alpha});   // a veil: dialogue dimming or the scene fade
      continue;
    }
    GameObject* obj = g->gameObject();
    Color c = g->color;
    // Works on a copy of the colour, so the graphic itself keeps its own from frame to frame.
    c.a *= item.alpha;
    // A control tints the graphic on its own object by state.
    if (auto* sel = obj->getComponent<Selectable>()) {
      // Tested in order of precedence: disabled beats pressed, and pressed beats highlighted, so a
      // focused button still shows being pushed.
      Color state = !sel->isInteractable() ? sel->disabledColor
                    : sel->pressed()       ? sel->pressedColor
                    : sel->highlighted()   ? sel->highlightedColor
                                           : sel->normalColor;
      c = mulColor(c, state);
    }
    const float cs = item.scale;
    // Text comes before the visibility test because text() drops empty, tiny and transparent
    // strings itself. Below 1/512 alpha, about half a step of an 8-bit channel, the other graphics
    // are not drawn.
    if (auto* t = dynamic_cast<Text*>(g)) {
      static const std::string noFace;
      const std::string& file = t->font && !t->font->file.empty() ? fontFile(t->font->file) : noFace;
      text(t->text, item.rect, t->alignment, float(t->fontSize) * cs, t->bold, file, c);
    } else if (c.a <= 1.0f / 512.0f) {
      // Invisible (touch areas, faded-out panels): blending it would cost every pixel it covers.
    } else if (auto* img = dynamic_cast<Image*>(g)) {
      drawImage(*img, item.rect, c, rr);
    } else if (auto* raw = dynamic_cast<RawImage*>(g)) {
      uint32_t tex = raw->texture.empty() ? 0 : rr.textures().get(raw->texture);
      setTexture(tex ? tex : white_);
      // The same choice as in drawImage: relief in alpha must not be taken for transparency. An
      // empty or unloadable texture shows as white tinted by c.
      bool surface = isProceduralTexture(raw->texture) && raw->texture != "circle" && raw->texture != "ring" &&
                     raw->texture != "roundrect" && raw->texture != "white";
      const Vec4& r = item.rect;
      quad({r.x, r.y}, {r.x + r.z, r.y + r.w}, {0, 0}, {1, 1}, c, surface ? 2.0f : 0.0f);
    }
    // Runs even if the graphic itself was skipped as invisible, so a slider on a transparent
    // background still gets its track and handle.
    drawControlExtras(obj, item.rect, item.alpha, cs, rr);
    // The keyboard and gamepad focus: an ember frame around the control.
    if (auto* sel = obj->getComponent<Selectable>(); sel && sel->highlighted() && (dynamic_cast<Image*>(g) || dynamic_cast<RawImage*>(g))) {
      const Vec4& r = item.rect;
      const float t = std::max(2.0f, 6.0f * cs);
      const Color ember{1.0f, 0.55f, 0.2f, item.alpha};
      // The upper and lower bars include the corners and the side bars stop short of them.
      // Overlapping would blend twice and show brighter corners while the item is fading.
      rect({r.x - t, r.y - t, r.z + 2 * t, t}, ember);
      rect({r.x - t, r.y + r.w, r.z + 2 * t, t}, ember);
      rect({r.x - t, r.y, t, r.w}, ember);
      rect({r.x + r.z, r.y, t, r.w}, ember);
    }
  }
  for (const OpenList& l : openLists_) {
    const Dropdown* d = l.dropdown;
    const Vec4& r = l.rect;
    const float px = r.w * 0.5f, pad = r.w * 0.3f;
    const Color ink{0.86f, 0.84f, 0.80f, l.alpha};
    static const std::string face;
    for (int i = 0; i < int(d->options.size()); ++i) {
      Vec4 o = dropdownOptionRect(r, i);
      // While no option is highlighted the index is negative and the current value is lit instead.
      const int lit = d->highlightedOption >= 0 ? d->highlightedOption : d->value();
      rect(o, i == lit ? Color{0.30f, 0.06f, 0.05f, l.alpha} : Color{0.08f, 0.08f, 0.09f, l.alpha});
      text(d->options[size_t(i)], {o.x + pad, o.y, o.z - pad * 2, o.w}, TextAnchor::MiddleLeft, px, false, face, ink);
    }
  }
  // The entries hold plain pointers to dropdowns and are valid for this draw only.
  openLists_.clear();
  // The last batch has no texture change after it to push it out, and it needs the vertex array
  // still bound.
  flush();
  glBindVertexArray(0);
  // Only blending is switched back; depth testing and face culling are still disabled when this
  // returns.
  glDisable(GL_BLEND);
  return quads_;
}

}  // namespace bz
