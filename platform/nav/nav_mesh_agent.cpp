/*
 * Registers the agent's tunable fields and passes its calls on to the NavWorld system, which owns
 * the crowd and the agent's index in it. Enabling an object lists the agent there and disabling
 * takes it off. Without a NavWorld, commands do nothing or return false, and queries give zero
 * values.
 */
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

namespace {
// Looked up afresh on every call and may be null, so each caller tests the result before using it.
NavWorld* nav() { return World::get().system<NavWorld>(); }
}  // namespace

NavMeshAgent::~NavMeshAgent() {
  // Still listed means the navigation system is still there: its crowd lets the agent go.
  if (live_.listed())
    if (NavWorld* w = nav()) w->removeAgent(this);
}

void NavMeshAgent::OnEnable() {
  if (NavWorld* w = nav()) w->addAgent(this);
}

void NavMeshAgent::OnDisable() {
  // Shown again later, the agent starts with no path and moving allowed.
  isStopped = false;
  if (NavWorld* w = nav()) w->removeAgent(this);
}

bool NavMeshAgent::setDestination(const Vec3& target) {
  NavWorld* w = nav();
  return w && w->setDestination(this, target);
}
// The `true` lets NavWorld accept a partial path and search the wider box.
bool NavMeshAgent::setDestinationOrNearest(const Vec3& target, float searchRadius) {
  NavWorld* w = nav();
  return w && w->setDestination(this, target, true, searchRadius);
}
void NavMeshAgent::resetPath() {
  if (NavWorld* w = nav()) w->resetPath(this);
}
bool NavMeshAgent::warp(const Vec3& position) {
  NavWorld* w = nav();
  return w && w->warp(this, position);
}
Vec3 NavMeshAgent::velocity() const {
  NavWorld* w = nav();
  return w ? w->velocity(this) : Vec3(0);
}
float NavMeshAgent::remainingDistance() const {
  NavWorld* w = nav();
  // Zero also comes back when there is no path, so ask hasPath() before reading it as arrival.
  return w ? w->remainingDistance(this) : 0.0f;
}
Vec3 NavMeshAgent::steeringTarget() const {
  NavWorld* w = nav();
  return w ? w->steeringTarget(this) : Vec3(0);
}

}  // namespace bz
