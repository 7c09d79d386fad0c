/*
 * Casts a ray from the main camera every frame; when it hits an object tagged Door within Reach, a
 * prompt appears and the key can set that door moving. TextActive carries the prompt's state
 * between frames, so it is spawned once on reaching a door and destroyed once on leaving.
 */
#include "world/DoorDetectionLite.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/core/registry.h"
#include "platform/data/scene_loader.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "world/DoorRotationLite.h"

using namespace bz;

BZ_COMPONENT(DoorDetectionLite) {
  t.field("TextTemplate", &DoorDetectionLite::TextTemplate);
  t.field("TextTemplateInstance", &DoorDetectionLite::TextTemplateInstance);
  t.field("TextActive", &DoorDetectionLite::TextActive);
  t.field("CrosshairTemplate", &DoorDetectionLite::CrosshairTemplate);
  t.field("CrosshairTemplateInstance", &DoorDetectionLite::CrosshairTemplateInstance);
  t.field("Reach", &DoorDetectionLite::Reach);
  t.field("InReach", &DoorDetectionLite::InReach);
  t.field("Character", &DoorDetectionLite::Character);
  t.field("DebugRayColor", &DoorDetectionLite::DebugRayColor);
}

namespace {
// Instantiates a template as a child of `parent`, keeping the template's own world placement.
GameObject* spawnChild(const Prefab& p, Transform* parent) {
  GameObject* o = instantiate(p);
  if (o) o->transform().setParent(parent, true);
  return o;
}
}  // namespace

void DoorDetectionLite::Start() {
  gameObject()->name = "Player";
  // The soak's teleport looks the player up by this tag.
  gameObject()->tag = "Player";
  if (CrosshairTemplate) CrosshairTemplateInstance = spawnChild(*CrosshairTemplate, transform());
  else logWarning("DoorDetectionLite: no crosshair template found on " + gameObject()->path());
  if (!TextTemplate)
    logWarning("DoorDetectionLite: no prompt template found on " + gameObject()->path());
}

void DoorDetectionLite::Update() {
  Camera* cam = Camera::main();
  // Without a camera the prompt and InReach stay as they were.
  if (!cam) return;
  Transform* ct = cam->transform();
  RaycastHit hit;
  bool door = false;
  if (Physics::raycast(ct->position(), ct->forward(), hit, Reach)) {
    log("door");
    if (hit.gameObject && hit.gameObject->compareTag("Door")) {
      door = true;
      log("door");
      InReach = true;
      if (!TextActive && TextTemplate) {
        TextTemplateInstance = spawnChild(*TextTemplate, transform());
        // Set even if the spawn gave null, so it is not tried again until the ray has left the
        // door.
        TextActive = true;
      }
      if (Input::getKey(Character)) {
        auto* d = hit.gameObject->getComponent<DoorRotationLite>();
        // getKey stays true while the key is held; RotationPending is what keeps that from
        // starting another Move each frame.
        if (d && !d->RotationPending) startCoroutine(d->Move());
      }
    }
  }
  if (!door) {
    // Reached both when the ray hits nothing and when it hits something other than a door.
    InReach = false;
    if (TextActive) {
      if (TextTemplateInstance) destroy(TextTemplateInstance);
      TextTemplateInstance = nullptr;
      TextActive = false;
    }
  }
  // The debug ray (Reach long, DebugRayColor) exists only in an editor's debug view; none here.
}
