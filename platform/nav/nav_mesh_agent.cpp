#include "platform/nav/nav_mesh_agent.h"

#include "platform/core/registry.h"
#include "platform/nav/nav_world.h"

namespace bz {

BZ_COMPONENT(NavMeshAgent) {
  t.field("speed", &NavMeshAgent::speed);
  t.field("angularSpeed", &NavMeshAgent::angularSpeed);
  t.field("acceleration", &NavMeshAgent::acceleration);
  t.field("stoppingDistance", &NavMeshAgent::stoppingDistance);
  t.field("radius", &NavMeshAgent::radius);
  t.field("height", &NavMeshAgent::height);
  t.field("baseOffset", &NavMeshAgent::baseOffset);
  t.field("isStopped", &NavMeshAgent::isStopped);
  t.field("updatePosition", &NavMeshAgent::updatePosition);
  t.field("updateRotation", &NavMeshAgent::updateRotation);
}

NavMeshAgent::~NavMeshAgent() {
  if (auto* w = NavWorld::alive()) w->removeAgent(this);
}

void NavMeshAgent::OnEnable() {
  if (auto* w = NavWorld::alive()) w->addAgent(this);
}

void NavMeshAgent::OnDisable() {
  // Shown again later, the agent starts with no path and moving allowed.
  isStopped = false;
  if (auto* w = NavWorld::alive()) w->removeAgent(this);
}

bool NavMeshAgent::setDestination(const Vec3& target) { return NavWorld::get().setDestination(this, target); }
bool NavMeshAgent::setDestinationOrNearest(const Vec3& target, float searchRadius) {
  return NavWorld::get().setDestination(this, target, true, searchRadius);
}
void NavMeshAgent::resetPath() { NavWorld::get().resetPath(this); }
bool NavMeshAgent::warp(const Vec3& position) { return NavWorld::get().warp(this, position); }
Vec3 NavMeshAgent::velocity() const { return NavWorld::get().velocity(this); }
float NavMeshAgent::remainingDistance() const { return NavWorld::get().remainingDistance(this); }
Vec3 NavMeshAgent::steeringTarget() const { return NavWorld::get().steeringTarget(this); }

}  // namespace bz
