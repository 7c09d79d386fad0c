/*
 * Swings a door between two yaws by easing one transform's rotation over several frames. Start()
 * decides which transform that is: a hinge object created at the door's edge and made its parent,
 * or the door itself when no hinge is built. Move() sees that choice through the hinge pointer,
 * works out both end rotations afresh and runs one swing. State picks the end it heads for, while
 * DoorOpenCloseFunction() alternates its sounds on a separate flag, DoorOpenCloseCheck.
 */
#include "world/DoorRotationLite.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/core/registry.h"
#include "platform/render/mesh_renderer.h"
#include "world/DoorAudioSourceScript.h"

using namespace bz;

BZ_ENUM(SideOfRotation, {{"Left", SideOfRotation::Left}, {"Right", SideOfRotation::Right}});
BZ_ENUM(PositionOfHinge, {{"Left", PositionOfHinge::Left}, {"Right", PositionOfHinge::Right}});
BZ_ENUM(ScaleOfDoor, {{"Native3DUnits", ScaleOfDoor::Native3DUnits}, {"Other", ScaleOfDoor::Other}});
BZ_ENUM(PositionOfPivot, {{"Centered", PositionOfPivot::Centered}, {"CorrectlyPositioned", PositionOfPivot::CorrectlyPositioned}});

BZ_COMPONENT(DoorRotationLite) {
  t.field("DoorOpenCloseCheck", &DoorRotationLite::DoorOpenCloseCheck);
  t.field("InitialAngle", &DoorRotationLite::InitialAngle);
  t.field("RotationAngle", &DoorRotationLite::RotationAngle);
  t.field("RotationSide", &DoorRotationLite::RotationSide);
  t.field("Speed", &DoorRotationLite::Speed);
  t.field("TimesMoveable", &DoorRotationLite::TimesMoveable);
  t.field("HingePosition", &DoorRotationLite::HingePosition);
  t.field("DoorScale", &DoorRotationLite::DoorScale);
  t.field("PivotPosition", &DoorRotationLite::PivotPosition);
  t.field("State", &DoorRotationLite::State);
  t.field("TimesRotated", &DoorRotationLite::TimesRotated);
  t.field("RotationPending", &DoorRotationLite::RotationPending);
  t.field("VisualizeHinge", &DoorRotationLite::VisualizeHinge);
  t.field("HingeColor", &DoorRotationLite::HingeColor);
  t.op("Move", &DoorRotationLite::Move);
  t.op("DoorOpenCloseFunction", &DoorRotationLite::DoorOpenCloseFunction);
}

namespace {
Quat yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), kUp); }
}  // namespace

bool DoorRotationLite::sameRotation(const Quat& a, const Quat& b) {
  // q and -q are one orientation; comparing the plain dot would call a door that has
  // reached its end angle "elsewhere" whenever the interpolation landed on the other sign.
  return std::fabs(glm::dot(a, b)) > 0.999999f;
}

float DoorRotationLite::weight(float u) { return u * u * (3.0f - 2.0f * u); }

void DoorRotationLite::Start() {
  DoorSound = gameObject()->getComponent<DoorAudioSourceScript>();
  gameObject()->tag = "Door";
  Transform* t = transform();
  // Kept for the case without a hinge: Move() applies its yaws on top of this starting rotation,
  // so the door's own orientation is not lost.
  RotationOffset = t->rotation();
  if (DoorScale == ScaleOfDoor::Other || PivotPosition == PositionOfPivot::CorrectlyPositioned) return;

  hinge = World::get().createObject("hinge");
  const float y = glm::radians(t->eulerAngles().y);
  const float c = std::cos(y), s = std::sin(y);
  const Vec3 p = t->position();
  const Vec3 scale = t->localScale();
  const float hx = scale.x / 2.0f, hz = scale.z / 2.0f;
  const bool alongX = scale.x > scale.z;
  Vec3 h{p.x, p.y, p.z};
  // The hinge sits half the scale from the centre along the larger of x and z, turned by the
  // door's yaw. With yaw 0, scale.x 2 and Left it lands at p.x - 1; at yaw 90 the same door gets
  // p.z + 1.
  if (HingePosition == PositionOfHinge::Left) {
    if (alongX) { h.x = p.x - c * hx; h.z = p.z + s * hx; }
    else { h.x = p.x + s * hz; h.z = p.z + c * hz; }
  } else {
    if (alongX) { h.x = p.x + c * hx; h.z = p.z - s * hx; }
    else { h.x = p.x - s * hz; h.z = p.z - c * hz; }
  }
  hinge->transform().setPosition(h);
  t->setParent(&hinge->transform(), true);
  const Vec3 local = t->localEulerAngles();
  hinge->transform().setLocalEulerAngles(Vec3(local.x, -InitialAngle, local.z));

  if (VisualizeHinge) {
    GameObject* marker = World::get().createObject("HingeMarker");
    marker->transform().setPosition(h);
    marker->transform().setLocalScale(Vec3(0.25f));
    auto* r = marker->addComponent<MeshRenderer>();
    r->mesh = "box";
    r->color = HingeColor;
  }
}

Routine DoorRotationLite::Move() {
  RotationPending = true;
  float progress = 0.0f;
  Transform* turned = transform();
  InitialRot = yaw(-InitialAngle);
  // With InitialAngle 0 and RotationAngle 90, Left ends at yaw -90 and Right at +90.
  FinalRot = RotationSide == SideOfRotation::Left ? yaw(-InitialAngle - RotationAngle) : yaw(RotationAngle - InitialAngle);
  if (hinge) {
    turned = &hinge->transform();
    // The hinge turns to the bare yaws, so the door's starting rotation must not be added.
    RotationOffset = Quat(1, 0, 0, 0);
  }
  // TimesMoveable 0 means no limit. RotationPending is already set here, so this exit has to clear
  // it or callers would see a swing that never ends.
  if (TimesMoveable != 0 && TimesRotated >= TimesMoveable) {
    RotationPending = false;
    co_return;
  }
  // State flips here, at the start of the next swing, and only if the end it stands for has been
  // reached: a door at FinalRot with State 0 goes to State 1 and heads for InitialRot.
  if (sameRotation(turned->rotation(), (State == 1 ? InitialRot : FinalRot) * RotationOffset)) State = State == 1 ? 0 : 1;
  const Quat target = (State == 1 ? InitialRot : FinalRot) * RotationOffset;
  const float duration = 1.0f / Speed;
  // Speed 3 gives a third of a second. The step that passes the duration has u clamped to 1, so it
  // sets the target itself before the loop ends.
  while (progress <= duration) {
    progress += Time::deltaTime();
    const float u = std::clamp(progress / duration, 0.0f, 1.0f);
    // Read again each frame, so every blend starts from where the last one left off, not from the
    // swing's start.
    Quat from = turned->rotation();
    if (glm::dot(from, target) < 0.0f) from = -from;   // shortest way; lands on target itself
    const float w = weight(u);
    turned->setRotation(glm::normalize(from * (1.0f - w) + target * w));
    co_await NextFrame();
  }
  if (TimesMoveable != 0) ++TimesRotated;
  RotationPending = false;
}

Routine DoorRotationLite::DoorOpenCloseFunction() {
  if (DoorOpenCloseCheck) {
    log("Trigger Door Open");
    if (DoorSound && DoorSound->DoorOpenSound) DoorSound->DoorOpenSound->play();
    DoorOpenCloseCheck = false;
  } else {
    if (DoorSound && DoorSound->DoorCloseSound) DoorSound->DoorCloseSound->play();
    log("Trigger Door Close");
    DoorOpenCloseCheck = true;
  }
  co_await NextFrame();
}
