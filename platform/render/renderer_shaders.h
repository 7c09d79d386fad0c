#pragma once
// Sources of the forward renderer's programs (bodies without the version line).

namespace bz::shaders {

// Lit surfaces: instanced objects, the frame's lights by each object's own list, one shadow
// map, fog and tone mapping.
extern const char* const kLitVs;
extern const char* const kLitFs;
// Depth only: the shadow map and the optional depth prepass.
extern const char* const kDepthVs;
extern const char* const kDepthFs;
// The grading pass that scales the 3D pass up to the window: vignette, tint, grain.
extern const char* const kPostVs;
extern const char* const kPostFs;
// Particles: camera-facing quads, soft round, blended over the lit scene.
extern const char* const kParticleVs;
extern const char* const kParticleFs;

}  // namespace bz::shaders
