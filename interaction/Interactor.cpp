/*
 * Looks along the main camera each frame for a usable object, tells the reticle whether there is
 * one, and triggers it on the use key. The target is found afresh every time and not carried over.
 */
#include "interaction/Interactor.h"

#include "interaction/InteractiveObject.h"
#include "interaction/ReticleController.h"
#include "platform/app/player_settings.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/core/registry.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"

using namespace bz;

BZ_COMPONENT(Interactor) {
  t.field("interactRange", &Interactor::interactRange);
  t.field("interactiveObject", &Interactor::interactiveObject);
  t.field("cam", &Interactor::cam);
  t.field("hit", &Interactor::hit);
  t.field("reticleController", &Interactor::reticleController);
}

void Interactor::Start() {
  cam = Camera::main();
  reticleController = findObjectOfType<ReticleController>();
}

void Interactor::Update() {
  // The camera may not have been there when Start ran, so the lookup is repeated until one is
  // found.
  if (!cam) cam = Camera::main();
  // Cleared first, so that an object the player has looked away from cannot be used.
  interactiveObject = nullptr;
  if (cam) {
    Transform* t = cam->transform();
    if (Physics::raycast(t->position(), t->forward(), hit, interactRange))
      interactiveObject = hit.transform ? hit.transform->gameObject()->getComponent<InteractiveObject>() : nullptr;
  }
  if (reticleController) reticleController->ShowIcon(interactiveObject != nullptr);
  // The use key: E unless the player chose another.
  if (interactiveObject && Input::getKeyDown(PlayerSettings::current().key(KeyAction::Use))) interactiveObject->PerformAction();
}
