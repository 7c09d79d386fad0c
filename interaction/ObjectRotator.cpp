/*
 * Turns an object steadily by rewriting one of its local angles each frame, keeping the other two
 * as they were at start.
 */
#include "interaction/ObjectRotator.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/registry.h"

using namespace bz;

BZ_ENUM(Axis, {{"X", Axis::X}, {"Y", Axis::Y}, {"Z", Axis::Z}});

BZ_COMPONENT(ObjectRotator) {
  t.field("RotateAxis", &ObjectRotator::RotateAxis);
  t.field("RotarSpeed", &ObjectRotator::RotarSpeed);
  t.field("rotateDegree", &ObjectRotator::rotateDegree);
  t.field("OriginalRotate", &ObjectRotator::OriginalRotate);
}

void ObjectRotator::Start() { OriginalRotate = transform()->localEulerAngles(); }

void ObjectRotator::Update() {
  // The wrap keeps the angle small and so precise: 350 plus 18 degrees gives 8.
  rotateDegree = std::fmod(rotateDegree + RotarSpeed * Time::deltaTime(), 360.0f);
  Vec3 e = OriginalRotate;
  // The enum values 0 to 2 serve as indices into the vector.
  e[int(RotateAxis)] = rotateDegree;
  transform()->setLocalEulerAngles(e);
}
