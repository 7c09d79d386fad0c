/*
 * Draws depth, lit surfaces and particles on the GPU, then grades the finished scene picture. The
 * lit pair lights in world space and linear colour, then writes tone-mapped, gamma-encoded values,
 * so grading works on display colours and not on light. Vertex bodies hand values to their
 * fragment partners through out and in variables of the same name and type. The lit and depth
 * bodies also read the instance matrix from the same attribute locations, so a change to one side
 * of such a pair has to be made on the other too.
 */
#include "platform/render/renderer_shaders.h"

// GLSL bodies of the forward renderer's programs, written within ES 3.0; compileProgram puts
// the version line in front.
namespace bz::shaders {

// The light list travels as a float and is rounded back by adding 0.5. It needs 21 bits, and a
// float holds integers exactly up to 24. Two lights, 5 and 1, pack as 2 + 5*8 + 1*64 = 106. Metric
// coordinates pick the projection plane from the object-space normal and use the lengths of the
// matrix columns as scale: a vertex at x 0.5 under an x scale of 4 gets u = 2 before tiling on a
// z-facing side. The shadow lookup point is pushed along the normal, normalized first so that the
// bias stays a world distance.
const char* const kLitVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;   // rgb glow, a: receives shadows
layout(location = 9) in float iLightList;   // count, then up to six light indices, 3 bits each
layout(location = 10) in vec3 iNormal0;   // normal matrix columns, worked out once per object
layout(location = 11) in vec3 iNormal1;
layout(location = 12) in vec3 iNormal2;
uniform mat4 uViewProj;
uniform mat4 uShadowMat;
uniform vec2 uTiling;
uniform int uMetricUV;
uniform float uShadowNormalBias;
invariant gl_Position;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec4 vShadow;
flat out vec4 vColor;
flat out vec4 vEmission;
flat out int vLightList;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  mat3 m3 = mat3(model);
  vec4 w = model * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
  if (uMetricUV == 1) {
    // Architecture pieces keep one texture per metre whatever their scale.
    vec3 p = aPos * vec3(length(m3[0]), length(m3[1]), length(m3[2]));
    vec3 n = abs(aNormal);
    vec2 uv = n.x > 0.5 ? vec2(p.z, p.y) : (n.y > 0.5 ? vec2(p.x, p.z) : vec2(p.x, p.y));
    vUV = uv * uTiling;
  } else {
    vUV = aUV * uTiling;
  }
  vShadow = uShadowMat * vec4(w.xyz + normalize(vNormal) * uShadowNormalBias, 1.0);
  vColor = iColor;
  vEmission = iEmission;
  vLightList = int(iLightList + 0.5);
  gl_Position = uViewProj * w;
}
)";

const char* const kLitFs = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vShadow;
flat in vec4 vColor;
flat in vec4 vEmission;   // rgb linear glow, a: receives shadows
flat in int vLightList;
out vec4 fragColor;
uniform sampler2D uTex;
uniform sampler2DShadow uShadowMap;
uniform float uBump;
uniform float uSpecular;
uniform int uUnlit;
uniform int uSeeThrough;   // the blended pass: glass and the like
uniform vec3 uCamPos;
uniform vec3 uAmbient;
uniform vec3 uFogColor;   // linear
uniform float uFogDensity;
uniform float uExposure;
uniform vec4 uLightPos[8];
uniform vec4 uLightColor[8];
uniform vec4 uLightDir[8];
uniform vec4 uLightParam[8];
uniform vec4 uLightLo[8];   // the box the light reaches: walls and floors stop it
uniform vec4 uLightHi[8];
uniform int uShadowLight;   // index of the shadowed light, -1 for none

// One filtered tap: the comparison of the four texels round the point, blended. Four taps cost
// a quarter of the pass on the software rasterizer for an edge a texel softer.
float shadowAt(vec4 sc) {
  vec3 p = sc.xyz / sc.w;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  return texture(uShadowMap, p);
}

// Relief from the height kept in the texture's alpha, without tangents.
vec3 bumpNormal(vec3 n, float h) {
  vec3 dpdx = dFdx(vWorld);
  vec3 dpdy = dFdy(vWorld);
  float dhdx = dFdx(h) * uBump;
  float dhdy = dFdy(h) * uBump;
  vec3 r1 = cross(dpdy, n);
  vec3 r2 = cross(n, dpdx);
  float det = dot(dpdx, r1);
  vec3 grad = sign(det) * (dhdx * r1 + dhdy * r2);
  vec3 b = abs(det) * n - grad;
  return dot(b, b) > 1e-20 ? normalize(b) : n;
}

vec3 aces(vec3 x) {
  return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}

void main() {
  vec4 tex = texture(uTex, vUV);
  vec3 albedo = pow(tex.rgb * vColor.rgb, vec3(2.2));
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  if (uBump > 0.0) n = bumpNormal(n, tex.a);
  vec3 v = normalize(uCamPos - vWorld);
  vec3 c;
  if (uUnlit == 1) {
    c = albedo;
  } else {
    c = uAmbient * albedo;
    float shininess = mix(6.0, 80.0, uSpecular);
    // One light casts shadows: its map is read once, not once per light (the rasterizer runs
    // every light's body for every pixel whatever the branches say).
    float shadow = 1.0;
    if (uShadowLight >= 0 && vEmission.a > 0.5) shadow = shadowAt(vShadow);
    // Only the object's own lights: a loop ends for the whole object, where a skipped light
    // would still be paid for.
    int lightCount = vLightList & 7;
    for (int k = 0; k < 6; ++k) {
      if (k >= lightCount) break;
      int i = (vLightList >> (3 + 3 * k)) & 7;
      vec3 l;
      float att = 1.0;
      int type = int(uLightPos[i].w + 0.5);
      if (type == 1) {
        l = -uLightDir[i].xyz;
      } else {
        if (any(lessThan(vWorld, uLightLo[i].xyz)) || any(greaterThan(vWorld, uLightHi[i].xyz))) continue;
        vec3 d = uLightPos[i].xyz - vWorld;
        float dist = length(d);
        l = d / max(dist, 1e-4);
        float x = dist / uLightColor[i].w;
        float f = clamp(1.0 - x * x, 0.0, 1.0);
        att = f * f / (1.0 + 8.0 * x * x);
        if (type == 0) att *= smoothstep(uLightDir[i].w, uLightParam[i].x, dot(-l, uLightDir[i].xyz));
      }
      float ndl = max(dot(n, l), 0.0);
      if (ndl <= 0.0 || att <= 0.0) continue;
      float sh = i == uShadowLight ? shadow : 1.0;
      vec3 h = normalize(l + v);
      float spec = pow(max(dot(n, h), 0.0), shininess) * uSpecular * (shininess + 8.0) / 40.0;
      c += uLightColor[i].rgb * (att * sh * ndl) * (albedo + vec3(spec));
    }
  }
  c += vEmission.rgb;
  float alpha = vColor.a;
  if (uSeeThrough == 1) {
    // Glass reflects more, and shows less of what is behind it, the flatter it is seen.
    float f = pow(1.0 - abs(dot(n, v)), 4.0) * uSpecular;
    c += f * vec3(0.05, 0.055, 0.07);
    alpha = mix(alpha, 1.0, f * 0.6);
  }
  float dist = length(uCamPos - vWorld);
  float fogAmount = 1.0 - exp(-(uFogDensity * dist) * (uFogDensity * dist));
  c = mix(c, uFogColor, fogAmount);
  c = aces(c * uExposure);
  fragColor = vec4(pow(c, vec3(1.0 / 2.2)), alpha);
}
)";

// The position is worked out in the same two steps as in kLitVs, model first and view-projection
// second, and both mark gl_Position invariant. That lets a prepass given the camera's matrix
// produce exactly the depths the lit pass will compare against. Folding the matrices together in
// only one of the two could shift depths by a rounding step and make surfaces flicker or vanish
// under an equal test. Locations 1 and 2 are left out because depth needs neither normals nor
// texture coordinates.
const char* const kDepthVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uLightViewProj;
invariant gl_Position;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 w = model * vec4(aPos, 1.0);
  gl_Position = uLightViewProj * w;
}
)";
// Depth is written by the rasterizer from gl_Position, so the colour is a constant that carries no
// information. Nothing is sampled or discarded: a triangle fills depth over its whole area,
// whatever the alpha of its texture.
const char* const kDepthFs = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Makes one oversized triangle from gl_VertexID alone, so it needs a draw of three vertices and no
// attributes. Ids 0, 1 and 2 give (0,0), (2,0) and (0,2), which land at (-1,-1), (3,-1) and (-1,3)
// in clip space; the part on screen has vUV from 0 to 1, with no diagonal seam. In the fragment
// partner, the half-pixel taps average neighbours only if uScene is filtered linearly. With a
// brightest tap of 0.8, contrast under 0.12 is left unsmoothed. Grain is added last, so smoothing
// cannot blur it, and uFrame changes its pattern.
const char* const kPostVs = R"(
out vec2 vUV;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUV = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";
// Grading at the 3D pass's own size (the picture is scaled up to the window after it): edge
// smoothing, vignette, cold shadows, grain.
const char* const kPostFs = R"(
in vec2 vUV;
out vec4 fragColor;
uniform sampler2D uScene;
uniform vec2 uResolution;
uniform vec2 uTexel;        // one pixel of the 3D pass in texture units
uniform int uAntialias;
uniform float uVignette;
uniform float uGrain;
uniform float uFrame;
uniform float uGamma;

float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

// Edge smoothing from the picture alone: where the brightness steps across a pixel, blend along
// the edge instead of across it. The four corner taps fall between pixels, so each reads four.
vec3 smoothEdges(vec3 m) {
  vec3 nw = texture(uScene, vUV + vec2(-0.5, 0.5) * uTexel).rgb;
  vec3 ne = texture(uScene, vUV + vec2(0.5, 0.5) * uTexel).rgb;
  vec3 sw = texture(uScene, vUV + vec2(-0.5, -0.5) * uTexel).rgb;
  vec3 se = texture(uScene, vUV + vec2(0.5, -0.5) * uTexel).rgb;
  float lnw = luma(nw), lne = luma(ne), lsw = luma(sw), lse = luma(se), lm = luma(m);
  float lo = min(lm, min(min(lnw, lne), min(lsw, lse)));
  float hi = max(lm, max(max(lnw, lne), max(lsw, lse)));
  if (hi - lo < max(0.04, hi * 0.15)) return m;   // no edge worth the taps
  // Across the edge is the way brightness changes; along it, the way it does not.
  vec2 dir = vec2(-((lnw + lne) - (lsw + lse)), (lnw + lsw) - (lne + lse));
  float reduce = max((lnw + lne + lsw + lse) * 0.03125, 1.0 / 128.0);
  dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), -6.0, 6.0) * uTexel;
  vec3 a = 0.5 * (texture(uScene, vUV - dir * (1.0 / 6.0)).rgb + texture(uScene, vUV + dir * (1.0 / 6.0)).rgb);
  vec3 b = 0.5 * a + 0.25 * (texture(uScene, vUV - dir * 0.5).rgb + texture(uScene, vUV + dir * 0.5).rgb);
  float lb = luma(b);
  return (lb < lo || lb > hi) ? a : b;   // the wide blend ran off the edge: keep the narrow one
}

void main() {
  vec3 c = texture(uScene, vUV).rgb;
  if (uAntialias == 1) c = smoothEdges(c);
  // The player's brightness (brightnessCurve in render_settings.h).
  if (uGamma != 1.0) c = pow(c, vec3(1.0 / uGamma));
  vec2 d = vUV - 0.5;
  d.x *= uResolution.x / uResolution.y;
  c *= 1.0 - uVignette * smoothstep(0.25, 1.0, length(d) * 1.25);
  // Slightly cold and desaturated shadows.
  float luma = dot(c, vec3(0.299, 0.587, 0.114));
  c = mix(vec3(luma), c, 0.82) * vec3(0.97, 1.0, 1.04);
  // Integer hash: the rasterizer has no fast sine.
  uvec2 q = uvec2(gl_FragCoord.xy);
  uint h = q.x * 1973u + q.y * 9277u + uint(uFrame) * 26699u;
  h = (h ^ (h >> 13u)) * 1274126177u;
  h ^= h >> 16u;
  float n = float(h & 65535u) / 65535.0;
  c += (n - 0.5) * uGrain;
  fragColor = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

// Particles: camera-facing quads, soft round, blended over the lit scene.
const char* const kParticleVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
void main() {
  vUV = aUV;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";
const char* const kParticleFs = R"(
in vec2 vUV;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTex;
void main() { fragColor = vec4(vColor.rgb, vColor.a * texture(uTex, vUV).a); }
)";

}  // namespace bz::shaders
