/*
 * Chooses the camera to render and computes its view, projection and screen mapping. Each request
 * for a camera walks the scene again and nothing is cached, so a change of depth, tag or
 * visibility counts from the next call. The screen mapping goes through the same two matrices as
 * the public methods return.
 */
#include "platform/render/camera.h"

#include "platform/app/app.h"
#include "platform/app/player_settings.h"
#include "platform/core/game_object.h"
#include "platform/core/view.h"
#include "platform/core/world.h"
#include "platform/core/registry.h"

namespace bz {

namespace {
// One pass over the scene without allocating: the rendered camera and the first active
// "MainCamera" one.
struct CameraScan {
  Camera* best = nullptr;
  Camera* tagged = nullptr;
};
CameraScan scanCameras() {
  CameraScan s;
  CameraScan* sp = &s;
  World::get().visit([sp](GameObject* o) {
    if (!o->activeInHierarchy()) return true;
    for (auto& c : o->components()) {
      auto* cam = dynamic_cast<Camera*>(c.get());
      if (!cam || !cam->enabled()) continue;
      // With depths 0, 1 and 1 in scene order, the third camera is chosen.
      if (!sp->best || cam->depth >= sp->best->depth) sp->best = cam;   // later wins ties
      // Among tagged cameras the first one found wins, whatever its depth.
      if (!sp->tagged && o->compareTag("MainCamera")) sp->tagged = cam;
    }
    return true;
  });
  return s;
}
}  // namespace

Camera* Camera::current() { return scanCameras().best; }

namespace {
// The rendered camera is where the scene is heard from too.
const Transform* renderedEye() {
  Camera* c = Camera::current();
  return c ? c->transform() : nullptr;
}
struct EyeFinderInstaller {
  // Runs during static initialization and stores just the function; the camera is looked up when
  // it is called.
  EyeFinderInstaller() { View::setEyeFinder(&renderedEye); }
} gEyeFinderInstaller;
}  // namespace

Camera* Camera::main() {
  CameraScan s = scanCameras();
  return s.tagged ? s.tagged : s.best;
}

Mat4 Camera::viewMatrix() const {
  const Transform* t = transform();
  // Built from position and rotation alone, so that a scaled object does not distort the view.
  Mat4 world = glm::translate(Mat4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
  // Our world looks along +Z; GL's eye space looks along -Z.
  return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(world);
}

float Camera::viewFieldOfView() const {
  // The search starts at the parent, so a controller on the camera's own object does not count.
  for (const Transform* t = transform()->parent(); t; t = t->parent())
    if (t->gameObject()->getComponent("CharacterController")) return PlayerSettings::current().fieldOfView;
  return fieldOfView;
}

Mat4 Camera::projectionMatrix(float aspect) const {
  return glm::perspective(glm::radians(viewFieldOfView()), aspect > 0 ? aspect : 1.0f, nearClipPlane, farClipPlane);
}

Vec3 Camera::worldToScreenPoint(const Vec3& p) const {
  float w = float(App::screenWidth() > 0 ? App::screenWidth() : 1);
  float h = float(App::screenHeight() > 0 ? App::screenHeight() : 1);
  Vec4 clip = projectionMatrix(w / h) * viewMatrix() * Vec4(p, 1.0f);
  // Negative for a point behind the camera, whose x and y are still computed; callers can tell by
  // the sign.
  float along = glm::dot(p - transform()->position(), transform()->forward());
  // A point in the camera's own plane has no projection, so the screen centre stands in and the
  // division is avoided.
  if (std::abs(clip.w) < 1e-6f) return {w * 0.5f, h * 0.5f, along};
  Vec3 ndc = Vec3(clip) / clip.w;
  // On a screen 800 wide, an ndc.x of 0.5 becomes 600; y grows upwards.
  return {(ndc.x * 0.5f + 0.5f) * w, (ndc.y * 0.5f + 0.5f) * h, along};
}

BZ_COMPONENT(Camera) {
  t.field("fieldOfView", &Camera::fieldOfView);
  t.field("nearClipPlane", &Camera::nearClipPlane);
  t.field("farClipPlane", &Camera::farClipPlane);
  t.field("depth", &Camera::depth);
  t.field("backgroundColor", &Camera::backgroundColor);
}

}  // namespace bz
