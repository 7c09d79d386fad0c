/*
 * Moves an upright capsule through the physics world by sweeping it, and turns the body and its
 * camera. FixedUpdate builds a wish from input, adds gravity and hands both to move, which pushes
 * out of overlaps, lifts for steps, slides sideways, then drops back to the ground. The grounded
 * state left by one move decides whether the next may step up or follow the floor down. Update
 * handles looking only; pitch is kept in the camera's transform and not in a field.
 */
#include "platform/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>

#include "platform/app/player_settings.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/core/registry.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/shape_util.h"

namespace bz {

BZ_COMPONENT(CharacterController) {
  t.field("center", static_cast<Vec3 CharacterController::*>(&CharacterController::center));
  t.field("radius", &CharacterController::radius);
  t.field("height", &CharacterController::height);
  t.field("slopeLimit", &CharacterController::slopeLimit);
  t.field("stepOffset", &CharacterController::stepOffset);
  t.field("skinWidth", &CharacterController::skinWidth);
  t.field("walkSpeed", &CharacterController::walkSpeed);
  t.field("gravityMultiplier", &CharacterController::gravityMultiplier);
  t.field("readInput", &CharacterController::readInput);
  t.field("lookAxis", &CharacterController::lookAxis);
  t.field("horizontalSensitivity", &CharacterController::horizontalSensitivity);
  t.field("verticalSensitivity", &CharacterController::verticalSensitivity);
  t.field("minimumPitch", &CharacterController::minimumPitch);
  t.field("maximumPitch", &CharacterController::maximumPitch);
  t.field("cameraTransform", &CharacterController::cameraTransform);
}

namespace {
float normalizeAngle(float a) {
  // Wraps into (-180, 180]. fmod keeps the sign of its input, so both corrections are needed: 350
  // becomes -10 and -190 becomes 170.
  a = std::fmod(a, 360.0f);
  if (a > 180.0f) a -= 360.0f;
  if (a <= -180.0f) a += 360.0f;
  return a;
}
}  // namespace

void CharacterController::dims(float& r, float& h, Vec3& offset) const {
  Vec3 s = glm::abs(transform()->lossyScale());
  r = radius * std::max(s.x, s.z);
  // The height is never less than two radii, so the straight part, h - 2r, can't go negative.
  h = std::max(height * s.y, 2 * r);
  // The world vector from the object's origin to the capsule's centre. move adds it to sweep the
  // capsule and subtracts it again to place the origin.
  offset = transform()->transformPoint(center) - transform()->position();
}

bool CharacterController::sizeValid(std::string& why) const {
  if (radius > 0 && height > 0) return true;
  why = "radius " + std::to_string(radius) + " or height " + std::to_string(height) + " is zero or negative";
  return false;
}

btCollisionShape* CharacterController::createShape(const Vec3& scale) const {
  float r = radius * std::max(scale.x, scale.z);
  float h = std::max(height * scale.y, 2 * r);
  return new btCapsuleShape(r, h - 2 * r);
}

void CharacterController::appendTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const {
  float r, h;
  Vec3 off;
  dims(r, h, off);
  Mat4 m = glm::translate(Mat4(1.0f), transform()->position() + off);
  appendCapsuleTriangles(m, 1, r, h * 0.5f - r, verts, indices);
}

bool CharacterController::containsPoint(const Vec3& p) const {
  float r, h;
  Vec3 off;
  dims(r, h, off);
  Vec3 d = p - (transform()->position() + off);
  float half = h * 0.5f - r;
  // Takes off the part of the height covered by the straight section, leaving the distance to the
  // nearest point of the core segment.
  d.y -= std::clamp(d.y, -half, half);
  return glm::dot(d, d) < r * r;
}

Vec3 CharacterController::slide(PhysicsWorld& pw, Vec3 c, const Vec3& motion, bool horizontalOnly, float r, float h,
                                int& flags) {
  float cosLimit = std::cos(glm::radians(slopeLimit));
  Vec3 remaining = motion;
  // Each pass moves up to the next obstacle and redirects what is left along it. The cap of four
  // passes bounds the work in corners.
  for (int iter = 0; iter < 4; ++iter) {
    float dist = glm::length(remaining);
    if (dist < 1e-5f) break;
    Vec3 dir = remaining / dist;
    SweepHit hit;
    if (!pw.sweepCapsule(this, r, h, c, c + remaining, hit)) {
      c += remaining;
      break;
    }
    // Stops one skin width short of the hit, so the next sweep doesn't start in contact. A 0.1
    // move hit at fraction 0.5 with a skin of 0.02 travels 0.03.
    float travel = std::max(0.0f, hit.fraction * dist - skinWidth);
    c += dir * travel;
    Vec3 n = hit.normal;
    bool walkable = n.y >= cosLimit;
    if (!walkable) flags |= kCollisionSides;
    if (n.y < -0.5f) flags |= kCollisionAbove;
    // A walkable slope keeps its full normal, so the leftover motion climbs it.
    if (horizontalOnly && !walkable) {
      // Walls stop us sideways only; they never lift us.
      n.y = 0;
      float l = glm::length(n);
      // A nearly vertical normal leaves no sideways direction to slide along, and normalizing it
      // would divide by almost zero.
      if (l < 1e-4f) break;
      n /= l;
    }
    Vec3 left = remaining - dir * travel;
    // Removes the part of the motion along the normal and keeps the part that runs along the
    // surface.
    remaining = left - n * glm::dot(left, n);
    // Stop once the deflected motion no longer advances along the request, otherwise a corner
    // could send the body backwards.
    if (glm::dot(remaining, motion) <= 0) break;
  }
  return c;
}

// A sweep that ends on the rim of a step reports a slanted normal; the surface under the rim
// decides whether we stand on it.
bool CharacterController::standsOnEdge(const Vec3& point, const Vec3& capsuleCentre) const {
  Vec3 out(point.x - capsuleCentre.x, 0, point.z - capsuleCentre.z);
  float l = glm::length(out);
  // The probe starts 0.05 above the contact and 0.02 farther out from the capsule's axis, so the
  // ray falls past the rim onto the step's top. Its length of 0.1 reaches 0.05 below the contact.
  Vec3 probe = point + Vec3(0, 0.05f, 0) + (l > 1e-5f ? out / l * 0.02f : Vec3(0));
  RaycastHit hit;
  if (!Physics::raycast(probe, Vec3(0, -1, 0), hit, 0.1f, kAllLayers, QueryTriggerInteraction::Ignore)) return false;
  return hit.collider != this && hit.normal.y >= std::cos(glm::radians(slopeLimit)) - 1e-3f;
}

int CharacterController::move(const Vec3& motion) {
  PhysicsWorld* world = World::get().system<PhysicsWorld>();
  if (!world) return 0;
  PhysicsWorld& pw = *world;
  pw.sync(false);
  if (!isActiveAndEnabled() || !pw.registered(this)) return 0;
  // One NaN or infinity in any component makes the sum non-finite, so a single test covers all
  // three.
  if (!std::isfinite(motion.x + motion.y + motion.z)) return 0;
  Transform& t = *transform();
  float r, h;
  Vec3 off;
  dims(r, h, off);
  Vec3 feet = t.position();
  Vec3 c = feet + off;

  // Get out of anything we overlap (a door that swung into us, a teleport into a wall).
  for (int i = 0; i < 4; ++i) {
    Vec3 push = pw.capsulePenetration(this, r, h, c);
    float l = glm::length(push);
    if (l < 1e-4f) break;
    // The extra half skin leaves a small gap instead of resting exactly on the surface.
    c += push + push / l * (skinWidth * 0.5f);
  }

  int flags = 0;
  Vec3 horiz(motion.x, 0, motion.z);
  float vert = motion.y;
  bool moving = glm::length(horiz) > 1e-6f;
  float up = 0;
  // Lift before moving sideways so that low obstacles pass underneath. grounded_ still holds the
  // result of the previous move here; airborne bodies get no lift.
  if (grounded_ && moving && stepOffset > 0) {
    SweepHit hit;
    if (pw.sweepCapsule(this, r, h, c, c + Vec3(0, stepOffset, 0), hit))
      up = std::max(0.0f, hit.fraction * stepOffset - skinWidth);
    else
      up = stepOffset;
    c.y += up;
  }
  if (moving) c = slide(pw, c, horiz, true, r, h, flags);
  if (vert > 0) {
    SweepHit hit;
    if (pw.sweepCapsule(this, r, h, c, c + Vec3(0, vert, 0), hit)) {
      c.y += std::max(0.0f, hit.fraction * vert - skinWidth);
      flags |= kCollisionAbove;
    } else {
      c.y += vert;
    }
  }
  float down = up + (vert < 0 ? -vert : 0);
  // While walking on the ground, follow it down stairs and slopes.
  float snap = (grounded_ && vert <= 0) ? std::max(stepOffset, 0.05f) : 0.0f;
  // down pays back the lift plus the requested fall; snap only lengthens the search for ground.
  // With a lift of 0.35, a fall of 0.01 and a snap of 0.35, the sweep covers 0.71, but if it finds
  // nothing the body drops just 0.36.
  float total = down + snap;
  grounded_ = false;
  if (total > 1e-6f) {
    SweepHit hit;
    if (pw.sweepCapsule(this, r, h, c, c - Vec3(0, total, 0), hit)) {
      float travel = std::max(0.0f, hit.fraction * total - skinWidth);
      c.y -= travel;
      if (hit.normal.y >= std::cos(glm::radians(slopeLimit)) - 1e-3f || standsOnEdge(hit.point, c)) {
        grounded_ = true;
        flags |= kCollisionBelow;
      } else {
        // Too steep to stand on: slide down along it.
        flags |= kCollisionSides;
        // travel may exceed down when the snap found the surface, and then nothing is left to
        // slide.
        float restDown = std::max(0.0f, down - travel);
        Vec3 rest(0, -restDown, 0);
        rest -= hit.normal * glm::dot(rest, hit.normal);
        c = slide(pw, c, rest, false, r, h, flags);
      }
    } else {
      c.y -= down;
    }
  }

  Vec3 newFeet = c - off;
  float dt = Time::deltaTime();
  // feet was read before the overlap push, so the velocity includes that push as well as the
  // motion.
  velocity_ = dt > 0 ? (newFeet - feet) / dt : Vec3(0);
  t.setPosition(newFeet);
  pw.updatePose(this);
  flags_ = flags;
  return flags;
}

void CharacterController::teleport(const Vec3& position) {
  transform()->setPosition(position);
  verticalSpeed_ = 0;
  // With grounded_ cleared, the next move neither steps up nor snaps down from the old footing.
  grounded_ = false;
  velocity_ = Vec3(0);
  if (PhysicsWorld* pw = World::get().system<PhysicsWorld>()) {
    pw->sync(false);
    pw->updatePose(this);
  }
}

void CharacterController::teleport(const Vec3& position, float yawDegrees) {
  setYaw(yawDegrees);
  teleport(position);
}

Transform* CharacterController::cameraPivot() const {
  if (cameraTransform) return cameraTransform;
  if (!pivotSearched_) {
    // The search runs once and its result is kept, even when no child was found. A cameraTransform
    // that is set takes precedence and skips it.
    pivotSearched_ = true;
    const Transform& t = *transform();
    for (Transform* ch : t.children())
      if (ch->gameObject()->name.find("Camera") != std::string::npos) { pivot_ = ch; break; }
    if (!pivot_ && t.childCount() > 0) pivot_ = t.getChild(0);
  }
  return pivot_;
}

float CharacterController::pitch() const {
  Transform* p = cameraPivot();
  // Looking up is a negative rotation about X, hence the sign: a local angle of 350 reads as a
  // pitch of 10.
  return p ? -normalizeAngle(p->localEulerAngles().x) : 0.0f;
}

void CharacterController::setPitch(float degrees) {
  Transform* p = cameraPivot();
  if (!p) return;
  // Ordering the limits lets them be given either way round; std::clamp needs low before high.
  float lo = std::min(minimumPitch, maximumPitch), hi = std::max(minimumPitch, maximumPitch);
  float v = std::clamp(degrees, lo, hi);
  Vec3 e = p->localEulerAngles();
  p->setLocalEulerAngles(Vec3(-v, e.y, e.z));
}

float CharacterController::yaw() const { return normalizeAngle(transform()->eulerAngles().y); }

// Replaces the whole rotation, so any tilt of the body is dropped.
void CharacterController::setYaw(float degrees) { transform()->setRotation(quatFromEuler(Vec3(0, degrees, 0))); }

void CharacterController::Awake() {
  Vec3 s = transform()->lossyScale();
  if (std::fabs(s.x - s.z) > 1e-4f)
    logWarning("CharacterController on " + gameObject()->path() + " has an uneven scale; its capsule uses the larger");
}

void CharacterController::FixedUpdate() {
  float dt = Time::fixedDeltaTime();
  Vec3 wish(0);
  if (readInput) {
    wish = Vec3(Input::getAxis("Horizontal"), 0, Input::getAxis("Vertical"));
    float l = glm::length(wish);
    // Caps diagonals, so (1, 1) is no faster than (1, 0), while a half-pushed stick keeps its
    // smaller length.
    if (l > 1) wish /= l;
    float len = glm::length(wish);
    wish = transform()->rotation() * wish;
    wish.y = 0;
    float wl = glm::length(wish);
    // Flattening a tilted body's direction shortens it; rescaling to len restores the requested
    // speed.
    wish = wl > 1e-6f ? wish * (len / wl) : Vec3(0);
  }
  float g = Physics::gravity().y * gravityMultiplier;
  verticalSpeed_ += g * dt;
  int f = move(wish * walkSpeed * dt + Vec3(0, verticalSpeed_ * dt, 0));
  // Cleared on the ground so that gravity doesn't build up step after step and release as a sudden
  // fast fall at the next ledge.
  if (grounded_) verticalSpeed_ = 0;
  if ((f & kCollisionAbove) && verticalSpeed_ > 0) verticalSpeed_ = 0;
}

void CharacterController::Update() {
  // The desktop's looks (the captured mouse, the right stick: "Mouse X"/"Mouse Y", in degrees)
  // turn the body beside the game's look axis, and the player's sensitivity and inversion
  // apply to every one of them.
  const PlayerSettings& p = PlayerSettings::current();
  Vec2 turn = lookAxis * Vec2(horizontalSensitivity, verticalSensitivity);
  if (readInput) turn += Vec2(Input::getAxis("Mouse X"), Input::getAxis("Mouse Y"));
  turn *= Vec2(p.lookSensitivityX, p.invertLook ? -p.lookSensitivityY : p.lookSensitivityY);
  if (turn.x != 0) transform()->rotate(kUp, turn.x, Space::World);
  if (turn.y != 0) setPitch(pitch() + turn.y);
}

}  // namespace bz
