/*
 * Draws surface pictures and small UI shapes from maths alone, and turns those or decoded image
 * files into GL textures. generateTexture splits a spec into name and seed and picks a gen
 * function; the surface ones pass a lambda to fill, which calls it once per texel and stores its
 * colour in RGB and its height in alpha. TextureCache looks a spec up, tries the disk-backed
 * generator first and an image file second, uploads the result and keeps the id until release.
 * Uploading, and the cache calls that upload or delete, need a current GL context; drawing pixels
 * does not.
 */
#include "platform/render/texture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

#include <stb_image.h>
#include <stb_perlin.h>

#include "platform/core/assets.h"
#include "platform/core/math.h"
#include "platform/render/gl.h"
#include "platform/render/texture_store.h"

namespace bz {

namespace {

struct Rgb { float r, g, b; };
Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb mul(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
float sat(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Clamped cubic ramp: 0 up to e0, 1 from e1 on, flat at both ends so a threshold leaves no hard
// edge. e0 and e1 must differ because their difference is the divisor. With e0 = 0, e1 = 0.04 and
// x = 0.01, t is 0.25 and the result is 0.0625 * 2.5, about 0.156.
float smooth(float e0, float e1, float x) { float t = sat((x - e0) / (e1 - e0)); return t * t * (3 - 2 * t); }
// Floor rather than truncation, so negative input wraps upwards as well: -0.25 gives 0.75.
float fract(float v) { return v - std::floor(v); }

// Integer hash -> 0..1, for per-plank / per-tile variation.
float hash(int a, int b, int seed) {
  // Unsigned arithmetic lets the products wrap modulo 2^32, which would be undefined for signed
  // ints; negative arguments convert cleanly too.
  uint32_t h = uint32_t(a) * 374761393u + uint32_t(b) * 668265263u + uint32_t(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  // 24 bits are kept because a float holds integers of that width exactly. Both ends of 0..1 can
  // come out, so a caller that scales the result to an index has to allow for exactly 1.
  return float((h ^ (h >> 16)) & 0xffffff) / float(0xffffff);
}

// Tiling fractal noise on the unit square, about -1..1. Frequencies are powers of two so
// every octave wraps at the edges.
// Separate frequencies along u and v stretch the grain (brushed metal, grass blades).
float fbm2(float u, float v, int freqU, int freqV, int octaves, float seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  int fu = freqU, fv = freqV;
  for (int o = 0; o < octaves; ++o) {
    // Each octave reads another slice along z, so the layers do not line up on the same lattice
    // points. The wrap arguments must be powers of two and the noise itself repeats after 256
    // cells, hence the cap: at frequency 512 the lattice simply repeats twice across the square
    // and the edges still meet.
    sum += amp * stb_perlin_noise3(u * float(fu), v * float(fv), seed + float(o) * 7.31f, std::min(fu, 256), std::min(fv, 256), 0);
    norm += amp;
    amp *= 0.5f;
    fu *= 2;
    fv *= 2;
  }
  // Dividing by the summed weights keeps the range independent of the octave count: two octaves
  // weigh 0.5 and 0.25, so norm is 0.75. At least one octave is required, or this is 0 / 0.
  return sum / norm;
}
float fbm(float u, float v, int baseFreq, int octaves, float seed) { return fbm2(u, v, baseFreq, baseFreq, octaves, seed); }

using Shader = std::function<void(float u, float v, Rgb& c, float& h)>;

// Resizes img to a square and runs fn for each texel, row 0 at v near 0. fn overwrites c and h;
// whatever it leaves alone stays white and fully raised.
void fill(ImageData& img, int size, const Shader& fn) {
  img.width = img.height = size;
  img.rgba.assign(size_t(size) * size_t(size) * 4, 255);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      Rgb c{1, 1, 1};
      float h = 1;
      // Sampling at texel centres keeps u and v strictly between 0 and 1, so int(u * n) in the
      // patterns stays below n. At size 256 the first sample is 0.5 / 256 and the last 255.5 /
      // 256.
      fn((float(x) + 0.5f) / float(size), (float(y) + 0.5f) / float(size), c, h);
      uint8_t* p = img.at(x, y);
      // Clamped before the cast, since colour maths may leave 0..1 and a float outside the byte
      // range has no defined conversion. Adding 0.5 rounds to nearest: 0.5 becomes 127.5 + 0.5 =
      // 128.
      p[0] = uint8_t(sat(c.r) * 255.0f + 0.5f);
      p[1] = uint8_t(sat(c.g) * 255.0f + 0.5f);
      p[2] = uint8_t(sat(c.b) * 255.0f + 0.5f);
      p[3] = uint8_t(sat(h) * 255.0f + 0.5f);
    }
}

// Age on any surface: blotchy grime and a few darker stains.
float grime(float u, float v, float s) {
  // The offset of 40 moves the grime to a noise slice away from the small offsets the patterns add
  // to the same seed, so dirt does not follow their shapes. The result is 0..1 and callers scale
  // it to the strength they want.
  float n = fbm(u, v, 4, 5, s + 40.0f) * 0.5f + 0.5f;
  return smooth(0.45f, 0.85f, n);
}

// Wood along v: soft growth rings that wander a little, and fine fibres streaked along the
// grain. The rings are a smooth wave, not a saw tooth, so boards do not turn into stripes.
void woodGrain(float u, float v, float s, float plankVar, Rgb& c, float& h) {
  constexpr float kTau = 6.2831853f;
  const float warp = fbm(u, v, 2, 3, s) * 0.9f + fbm(u, v, 4, 2, s + 1.7f) * 0.25f;
  // Six whole rings across u plus a warp that itself tiles, so the wave meets at the edges.
  // plankVar shifts the phase by up to two rings, which keeps neighbouring boards from sharing one
  // ring pattern.
  const float wave = 0.5f + 0.5f * std::sin((u * 6.0f + warp + plankVar * 2.0f) * kTau);
  const float late = smooth(0.45f, 1.0f, wave);   // the darker late wood of each ring
  // 64 cells across u but 4 along v make each noise cell sixteen times longer along the grain,
  // which reads as fibres.
  const float fibre = fbm2(u, v, 64, 4, 3, s + 3.0f) * 0.5f + 0.5f;
  const Rgb light{0.42f, 0.27f, 0.15f}, dark{0.25f, 0.145f, 0.07f};
  c = mix(light, dark, late * 0.5f + fibre * 0.3f);
  c = mul(c, 0.88f + plankVar * 0.2f);
  h = 0.6f - 0.12f * late + 0.12f * fibre;
}

void genWood(ImageData& img, int size, float s) {
  fill(img, size, [&](float u, float v, Rgb& c, float& h) {
    // Four planks across u, each cut into two boards along v. At 256 texels a plank is 64 wide and
    // a board 128 long.
    const int planks = 4;
    int idx = int(u * planks);
    float pu = fract(u * planks);
    // Board ends are staggered per plank.
    float offset = hash(idx, 0, int(s)) ;
    float pv = fract(v * 2.0f + offset);
    int seg = int(std::floor(v * 2.0f + offset)) % 2;   // the board across the wrap is the same board
    // One value per board drives both its ring phase and its brightness; the seed offset keeps it
    // unrelated to the stagger hash above.
    float var = hash(idx, seg, int(s) + 11);
    woodGrain(u, v, s + float(idx) * 3.0f, var, c, h);
    // The grooves are measured in plank and board units, so their limits differ to come out
    // similarly thin: 0.03 of 64 texels is about 2 on each side, 0.008 of 128 about 1.
    float gap = std::min(smooth(0.0f, 0.03f, pu), smooth(0.0f, 0.03f, 1 - pu));
    float endGap = std::min(smooth(0.0f, 0.008f, pv), smooth(0.0f, 0.008f, 1 - pv));
    float g = std::min(gap, endGap);
    // The groove floor keeps a quarter of the colour, while the height below goes right down to 0
    // there.
    c = mul(c, 0.25f + 0.75f * g);
    c = mul(c, 1.0f - 0.35f * grime(u, v, s));
    h = h * g;
  });
}

void genWoodDark(ImageData& img, int size, float s) {
  fill(img, size, [&](float u, float v, Rgb& c, float& h) {
    // One continuous sheet without boards or gaps: a fixed plankVar gives every texel the same
    // phase shift and brightness factor.
    woodGrain(u, v, s, 0.3f, c, h);
    c = mul(c, 0.6f * (1.0f - 0.3f * grime(u, v, s)));
  });
}

void genPlaster(ImageData& img, int size, float s) {
  fill(img, size, [&](float u, float v, Rgb& c, float& h) {
    float n = fbm(u, v, 8, 5, s) * 0.5f + 0.5f;
    float blot = grime(u, v, s);
    // Thin dark cracks where a ridged noise comes close to zero.
    float crack = 1.0f - smooth(0.0f, 0.012f, std::fabs(fbm(u, v, 4, 4, s + 9.0f)));
    // A slow noise masks the cracks, so they gather in some areas instead of netting the whole
    // wall, and limits their strength to 0.6.
    crack *= 0.6f * smooth(0.6f, 0.75f, fbm(u, v, 2, 2, s + 19.0f) * 0.5f + 0.5f);
    c = mix(Rgb{0.62f, 0.58f, 0.50f}, Rgb{0.74f, 0.71f, 0.64f}, n);
    c = mix(c, Rgb{0.36f, 0.31f, 0.22f}, blot * 0.55f);
    c = mul(c, 1.0f - 0.6f * crack);
    h = 0.5f + 0.3f * n - 0.4f * crack;
  });
}

void genWallpaper(ImageData& img, int size, float s) {
  // Worked out once outside the lambda: the paper's colour belongs to the whole picture and varies
  // only with the seed.
  float hueShift = hash(int(s), 1, 5);
  Rgb base = mix(Rgb{0.36f, 0.40f, 0.30f}, Rgb{0.45f, 0.30f, 0.28f}, hueShift);
  Rgb ink = mul(base, 0.78f);
  fill(img, size, [&](float u, float v, Rgb& c, float& h) {
    // Stripes and a repeating diamond motif between them.
    float stripe = smooth(0.47f, 0.5f, std::fabs(fract(u * 8.0f) - 0.5f));
    // Both are distances from the nearest motif centre in cells, 0 at the centre and 0.5 halfway
    // to the next. The dot below shifts v by half a cell, so dots fall midway between diamonds
    // along v.
    float du = std::fabs(fract(u * 8.0f + 0.5f) - 0.5f), dv = std::fabs(fract(v * 8.0f) - 0.5f);
    float diamond = 1.0f - smooth(0.16f, 0.21f, du + dv * 0.6f);
    float dot = 1.0f - smooth(0.03f, 0.06f, std::hypot(du, std::fabs(fract(v * 8.0f + 0.5f) - 0.5f)));
    // The strongest shape wins instead of the sum, so overlapping motifs do not darken past their
    // own ink strength.
    float pattern = std::max({stripe * 0.6f, diamond * 0.55f, dot * 0.8f});
    c = mix(base, ink, pattern);
    float n = fbm(u, v, 8, 4, s) * 0.5f + 0.5f;
    c = mul(c, 0.85f + 0.2f * n);
    // Water damage: a brown tide line and darker, peeling lower part.
    float damp = smooth(0.55f, 0.8f, fbm(u, v, 2, 4, s + 21.0f) * 0.5f + 0.5f);
    c = mix(c, Rgb{0.22f, 0.16f, 0.09f}, damp * 0.7f);
    c = mul(c, 1.0f - 0.3f * grime(u, v, s));
    h = 0.6f + 0.1f * pattern - 0.2f * damp;
  });
}

// Draws a four by four grid for both tile styles; checker picks alternating light and dark,
// otherwise each tile gets its own shade from the hash.
void genTiles(ImageData& img, int size, float s, bool checker) {
  fill(img, size, [&](float u, float v, Rgb& c, float& h) {
    const int n = 4;
    int ix = int(u * n), iy = int(v * n);
    float tu = fract(u * n), tv = fract(v * n);
    float var = hash(ix, iy, int(s));
    Rgb a{0.70f, 0.70f, 0.64f}, b{0.16f, 0.16f, 0.17f};
    // Parity of column plus row alternates the colours. The even count of 4 matters: column 3 and
    // the repeated column 0 differ in parity, so the board continues across the edge.
    c = checker && ((ix + iy) & 1) ? b : a;
    if (!checker) c = mix(Rgb{0.52f, 0.60f, 0.58f}, Rgb{0.66f, 0.70f, 0.66f}, var);
    c = mul(c, 0.85f + 0.15f * var);
    float grout = std::min({smooth(0.0f, 0.04f, tu), smooth(0.0f, 0.04f, 1 - tu), smooth(0.0f, 0.04f, tv), smooth(0.0f, 0.04f, 1 - tv)});
    c = mix(Rgb{0.18f, 0.16f, 0.12f}, c, grout);
    // Roughly one tile in five, those hashed above 0.8, gets a crack along tu = 0.7 * tv + 0.15,
    // running from 0.15 at the tile's low edge to 0.85 at its high edge.
    float crack = (var > 0.8f) ? 1.0f - smooth(0.0f, 0.02f, std::fabs(tu - tv * 0.7f - 0.15f)) : 0.0f;
    c = mul(c, 1.0f - 0.7f * crack);
    // Grime goes on last so it covers tile, grout and crack alike.
    c = mix(c, Rgb{0.25f, 0.20f, 0.12f}, grime(u, v, s) * 0.6f);
    h = 0.3f + 0.6f * grout - 0.3f * crack;
  });
}

void genBrick(ImageData& img, int size, float s) {
  fill(img, size, [&](float u, float v, Rgb& c, float& h) {
    const float rows = 8, cols = 4;
    int row = int(v * rows);
    // Odd rows move half a brick for the running bond. Eight rows is an even number, so the
    // alternation carries on where the picture repeats along v.
    float bu = u * cols + (row & 1 ? 0.5f : 0.0f);
    int col = int(std::floor(bu));
    float fu = fract(bu), fv = fract(v * rows);
    float var = hash(col, row, int(s));
    c = mix(Rgb{0.30f, 0.12f, 0.08f}, Rgb{0.48f, 0.22f, 0.14f}, var);
    float n = fbm(u, v, 16, 3, s) * 0.5f + 0.5f;
    c = mul(c, 0.8f + 0.3f * n);
    // Limits are fractions of a brick that is twice as wide as high. At 256 texels it is 64 by 32,
    // so 0.05 and 0.08 give joints of about 3.2 and 2.6 texels per side.
    float mortar = std::min({smooth(0.0f, 0.05f, fu), smooth(0.0f, 0.05f, 1 - fu), smooth(0.0f, 0.08f, fv), smooth(0.0f, 0.08f, 1 - fv)});
    c = mix(Rgb{0.28f, 0.26f, 0.22f}, c, mortar);
    c = mul(c, 1.0f - 0.3f * grime(u, v, s));
    h = 0.3f + 0.5f * mortar + 0.1f * n;
  });
}

void genMetal(ImageData& img, int size, float s) {
  fill(img, size, [&](float u, float v, Rgb& c, float& h) {
    // Few cells along v and many along u pull the noise into brush lines.
    float brushed = fbm2(u, v, 32, 2, 2, s) * 0.5f + 0.5f;
    c = mix(Rgb{0.25f, 0.26f, 0.27f}, Rgb{0.42f, 0.43f, 0.44f}, brushed);
    float r = fbm(u, v, 4, 6, s + 5.0f) * 0.5f + 0.5f;
    // Rust starts only where its noise passes 0.7 and covers at most half, so the metal still
    // shows through the worst spots.
    float rust = smooth(0.7f, 0.85f, r) * 0.5f;
    float pit = fbm(u, v, 32, 2, s + 8.0f) * 0.5f + 0.5f;
    Rgb rc = mix(Rgb{0.30f, 0.12f, 0.04f}, Rgb{0.55f, 0.27f, 0.09f}, pit);
    c = mix(c, rc, rust);
    h = 0.5f + 0.3f * rust * pit;
  });
}

// Iron gone to rust all over: deep brown to orange in fine blotches, runs streaking down, scaly
// flakes a shade darker and a few spots of dark bare metal; no grey plate showing through.
void genRust(ImageData& img, int size, float s) {
  fill(img, size, [&](float u, float v, Rgb& c, float& h) {
    const float n = fbm(u, v, 8, 5, s) * 0.5f + 0.5f;
    const float runs = fbm2(u, v, 32, 2, 3, s + 4.0f) * 0.5f + 0.5f;   // long along v
    const float flake = smooth(0.56f, 0.64f, fbm(u, v, 16, 3, s + 11.0f) * 0.5f + 0.5f);
    const float bare = smooth(0.74f, 0.82f, fbm(u, v, 8, 4, s + 15.0f) * 0.5f + 0.5f);
    const float grit = fbm(u, v, 64, 1, s + 8.0f) * 0.5f + 0.5f;
    const Rgb deep{0.21f, 0.09f, 0.04f}, mid{0.40f, 0.17f, 0.07f}, bright{0.58f, 0.29f, 0.10f};
    // Layers build up in order: brown base, orange where blotches and runs coincide, flakes and
    // grit as a multiplier, then bare metal over everything. Moving the bare spots earlier would
    // let the later layers tint them.
    c = mix(deep, mid, smooth(0.25f, 0.75f, n));
    c = mix(c, bright, smooth(0.55f, 0.9f, n * 0.5f + runs * 0.5f) * 0.65f);
    c = mul(c, (1.0f - 0.3f * flake) * (0.9f + 0.2f * grit));
    c = mix(c, Rgb{0.15f, 0.13f, 0.12f}, bare * 0.75f);
    h = 0.45f + 0.3f * n - 0.25f * flake + 0.1f * grit;
  });
}

void genConcrete(ImageData& img, int size, float s) {
  fill(img, size, [&](float u, float v, Rgb& c, float& h) {
    float n = fbm(u, v, 8, 5, s) * 0.5f + 0.5f;
    // A plain threshold instead of smooth: specks are meant to be crisp, each 20 percent darker.
    // Height ignores them.
    float speck = fbm(u, v, 64, 1, s + 2.0f) > 0.35f ? 0.8f : 1.0f;
    c = mul(mix(Rgb{0.28f, 0.28f, 0.27f}, Rgb{0.45f, 0.44f, 0.42f}, n), speck);
    c = mul(c, 1.0f - 0.4f * grime(u, v, s));
    h = 0.4f + 0.4f * n;
  });
}

// Woven cloth: a weave of 32 threads across (eight texels a thread, so it does not shimmer),
// fuzz and a soft mottle of wear.
void genFabric(ImageData& img, int size, float s) {
  constexpr float kTau = 6.2831853f;
  Rgb base = mix(Rgb{0.30f, 0.06f, 0.07f}, Rgb{0.20f, 0.18f, 0.25f}, hash(int(s), 3, 9));
  fill(img, size, [&](float u, float v, Rgb& c, float& h) {
    const float wu = std::sin(u * 32.0f * kTau), wv = std::sin(v * 32.0f * kTau);
    // Over-under: the warp thread shows where the weft dips, and the other way round.
    const float weave = 0.5f + 0.3f * wu * wv;
    const float fuzz = fbm(u, v, 64, 2, s + 5.0f) * 0.5f + 0.5f;
    const float wear = fbm(u, v, 4, 4, s + 9.0f) * 0.5f + 0.5f;
    c = mul(base, 0.8f + 0.25f * weave + 0.15f * (fuzz - 0.5f));
    c = mul(c, 0.85f + 0.3f * wear);
    c = mul(c, 1.0f - 0.3f * grime(u, v, s));
    h = 0.35f + 0.4f * weave + 0.1f * fuzz;
  });
}

void genDirt(ImageData& img, int size, float s, bool grass) {
  fill(img, size, [&](float u, float v, Rgb& c, float& h) {
    float n = fbm(u, v, 8, 6, s) * 0.5f + 0.5f;
    float pebble = smooth(0.6f, 0.7f, fbm(u, v, 32, 2, s + 4.0f) * 0.5f + 0.5f);
    c = mix(Rgb{0.13f, 0.10f, 0.07f}, Rgb{0.28f, 0.22f, 0.15f}, n);
    c = mix(c, Rgb{0.35f, 0.33f, 0.30f}, pebble * 0.5f);
    // Grass is laid over the finished dirt where the cover noise allows, so earth shows in the
    // gaps. Height is shared, which means blades add colour but no relief.
    if (grass) {
      float blades = fbm2(u, v, 64, 16, 2, s + 6.0f) * 0.5f + 0.5f;
      float cover = smooth(0.35f, 0.6f, fbm(u, v, 4, 4, s + 12.0f) * 0.5f + 0.5f);
      c = mix(c, mix(Rgb{0.08f, 0.14f, 0.05f}, Rgb{0.20f, 0.27f, 0.10f}, blades), cover);
    }
    h = 0.3f + 0.5f * n + 0.2f * pebble;
  });
}

void genNoise(ImageData& img, int size, float s) {
  fill(img, size, [&](float u, float v, Rgb& c, float& h) {
    float n = fbm(u, v, 4, 6, s) * 0.5f + 0.5f;
    c = {n, n, n};
    h = n;
  });
}

// UI shapes: white with coverage in alpha, so a colour tints them.
void genShape(ImageData& img, int size, int kind) {
  img.width = img.height = size;
  img.rgba.assign(size_t(size) * size_t(size) * 4, 255);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float px = (float(x) + 0.5f) / float(size) * 2 - 1, py = (float(y) + 0.5f) / float(size) * 2 - 1;
      // The picture spans 2 units, so this is the width of one texel, 2 / 128 = 0.0156 at the
      // usual size. Edges fade over that much.
      float aa = 2.0f / float(size);
      float a = 1;
      if (kind == 0) a = 1 - smooth(1 - aa, 1, std::hypot(px, py));                       // circle
      else if (kind == 1) { float d = std::hypot(px, py); a = (1 - smooth(1 - aa, 1, d)) * smooth(0.78f - aa, 0.78f, d); }  // ring
      else if (kind == 2) {                                                                 // rounded rect
        float r = 0.35f;
        // Distance beyond an inner box of half-size 0.65. Along a straight side one component is 0
        // and the edge falls at 1; in a corner both count and the edge becomes an arc of radius
        // 0.35.
        float qx = std::max(std::fabs(px) - (1 - r), 0.0f), qy = std::max(std::fabs(py) - (1 - r), 0.0f);
        a = 1 - smooth(r - aa, r, std::hypot(qx, qy));
      }
      img.at(x, y)[3] = uint8_t(sat(a) * 255 + 0.5f);
    }
}

}  // namespace

const std::vector<std::string>& proceduralTextureNames() {
  // Must match the names tested in generateTexture. A name only handled there is never reached
  // through the texture store, which asks this list first.
  static const std::vector<std::string> names = {"wood", "wood_dark", "plaster", "wallpaper", "tiles", "tiles_checker",
                                                 "brick", "rust", "metal", "concrete", "fabric", "dirt", "grass", "noise",
                                                 "circle", "ring", "roundrect", "white"};
  return names;
}

static void splitSpec(std::string_view spec, std::string_view& name, int& seed) {
  // Without a suffix the seed is 1, so "wood" and "wood#1" draw the same picture. name is a view
  // into spec and lives no longer than it does.
  seed = 1;
  name = spec;
  if (auto hash = spec.find('#'); hash != std::string_view::npos) {
    name = spec.substr(0, hash);
    // atoi needs a terminated string, which a view does not promise, hence the copy. Text that is
    // not a number yields seed 0.
    seed = std::atoi(std::string(spec.substr(hash + 1)).c_str());
  }
}

bool isProceduralTexture(std::string_view spec) {
  std::string_view name;
  int seed;
  splitSpec(spec, name, seed);
  for (const auto& n : proceduralTextureNames())
    if (n == name) return true;
  return false;
}

bool generateTexture(std::string_view spec, ImageData& out, int size) {
  std::string_view name;
  int seedInt;
  splitSpec(spec, name, seedInt);
  // Spreads neighbouring seeds apart: 1 gives 13.7 and 2 gives 27.4, so both the noise slices and
  // the truncated values 13 and 27 fed to hash differ.
  float s = float(seedInt) * 13.7f;
  // size counts for surfaces only. The UI shapes come out at 128 and white at 4 by 4 (64 bytes),
  // so callers must read out.width and out.height. An unknown name leaves out untouched.
  if (name == "wood") genWood(out, size, s);
  else if (name == "wood_dark") genWoodDark(out, size, s);
  else if (name == "plaster") genPlaster(out, size, s);
  else if (name == "wallpaper") genWallpaper(out, size, s);
  else if (name == "tiles") genTiles(out, size, s, false);
  else if (name == "tiles_checker") genTiles(out, size, s, true);
  else if (name == "brick") genBrick(out, size, s);
  else if (name == "rust") genRust(out, size, s);
  else if (name == "metal") genMetal(out, size, s);
  else if (name == "concrete") genConcrete(out, size, s);
  else if (name == "fabric") genFabric(out, size, s);
  else if (name == "dirt") genDirt(out, size, s, false);
  else if (name == "grass") genDirt(out, size, s, true);
  else if (name == "noise") genNoise(out, size, s);
  else if (name == "circle") genShape(out, 128, 0);
  else if (name == "ring") genShape(out, 128, 1);
  else if (name == "roundrect") genShape(out, 128, 2);
  else if (name == "white") { out.width = out.height = 4; out.rgba.assign(64, 255); }
  else return false;
  return true;
}

bool loadImageFile(const std::string& nameOrPath, ImageData& out) {
  std::string path = nameOrPath;
  if (path.empty()) return false;
  if (path[0] != '/') path = assetPath(path);
  int w = 0, h = 0, n = 0;
  // Files store the top row first while ImageData wants the bottom row first. The flag is global
  // to stb_image, so it is put back right after decoding, before the failure test, and no path
  // leaves it set.
  stbi_set_flip_vertically_on_load(1);
  // Asking for 4 channels makes the decoder expand grey or RGB pictures, so the buffer is w * h *
  // 4 bytes whatever n reports.
  unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
  stbi_set_flip_vertically_on_load(0);
  if (!px) return false;
  out.width = w;
  out.height = h;
  out.rgba.assign(px, px + size_t(w) * size_t(h) * 4);
  stbi_image_free(px);
  return true;
}

// Returns a new texture id that the caller owns and must delete. The texture remains bound to
// GL_TEXTURE_2D on the active unit.
uint32_t uploadTexture(const ImageData& img, bool mipmaps, bool repeat) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  if (mipmaps) {
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  } else {
    // The default minifying filter expects mipmaps; without this line a texture that has none
    // would be incomplete and could not be sampled properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  }
  return t;
}

uint32_t TextureCache::get(std::string_view spec) {
  if (spec.empty()) return 0;
  // Matches the spec text exactly, so two spellings of one picture are cached apart. Entries
  // holding 0 match as well, which stops a missing file from being tried on every call.
  for (auto& e : entries_)
    if (e.spec == spec) return e.tex;
  ImageData img;
  uint32_t tex = 0;
  bool shape = spec == "circle" || spec == "ring" || spec == "roundrect";
  // A procedural name wins over an image file of the same name. Shapes are clamped, because
  // repeating would let filtering blend the opposite edge into their rim.
  if (TextureStore::produce(spec, 256, img)) tex = uploadTexture(img, true, !shape);
  else if (loadImageFile(std::string(spec), img)) tex = uploadTexture(img, true, true);
  entries_.push_back({std::string(spec), tex});   // a missing file is remembered as 0
  return tex;
}

uint32_t TextureCache::white() {
  if (!white_) {
    ImageData img;
    // Goes straight to the generator: sixteen white texels are not worth a trip through the disk
    // cache.
    generateTexture("white", img);
    white_ = uploadTexture(img, false, true);
  }
  return white_;
}

// Deletes everything the cache made; ids handed out earlier name nothing afterwards. The next get
// or white builds afresh, failed specs included.
void TextureCache::release() {
  for (auto& e : entries_)
    if (e.tex) glDeleteTextures(1, &e.tex);
  entries_.clear();
  if (white_) glDeleteTextures(1, &white_);
  white_ = 0;
}

}  // namespace bz
