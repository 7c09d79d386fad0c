#pragma once
#include "platform/core/component.h"
#include "platform/core/live_list.h"
#include "platform/core/math.h"

namespace bz {

class NavWorld;

// Moves its object along the navigation mesh (DetourCrowd). Fields may be written at any
// time and take effect at the next update. Hiding the object drops the path and clears
// isStopped. Paths are computed at once (pathPending is always false).
class NavMeshAgent : public Component {
 public:
  float speed = 3.5f;
  float angularSpeed = 120.0f;   // degrees per second
  float acceleration = 8.0f;
  float stoppingDistance = 0.0f;
  float radius = 0.5f;
  float height = 2.0f;
  float baseOffset = 0.0f;       // the object's origin above the mesh surface
  bool isStopped = false;
  bool updatePosition = true;
  bool updateRotation = true;

  ~NavMeshAgent() override;

  // Sends the agent to the nearest mesh point of `target`. False (and no change) when the
  // target is off the mesh, cannot be reached, or the agent is not on the mesh.
  bool setDestination(const Vec3& target);
  // Like setDestination, but settles for less rather than refusing: a goal that cannot be
  // reached gives a path to the reachable point nearest to it, and a goal off the mesh counts
  // as the mesh point nearest to it within `searchRadius` (horizontally). False only when the
  // agent is not on the mesh or nothing lies within the radius.
  bool setDestinationOrNearest(const Vec3& target, float searchRadius = 4.0f);
  Vec3 destination() const { return destination_; }
  void resetPath();
  // Moves the agent to a mesh point at once; drops the path.
  bool warp(const Vec3& position);
  Vec3 velocity() const;
  float remainingDistance() const;
  bool hasPath() const { return hasPath_; }
  bool pathPending() const { return false; }
  bool isOnNavMesh() const { return idx_ >= 0; }
  Vec3 steeringTarget() const;
  void setIsStopped(bool s) { isStopped = s; }
  void setSpeed(float s) { speed = s; }
  void setStoppingDistance(float d) { stoppingDistance = d; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavWorld;
  int idx_ = -1;
  LiveLink live_;   // in the navigation system's agents while shown
  bool hasPath_ = false;
  bool arrived_ = false;
  bool offMeshLogged_ = false;
  bool destLogged_ = false;
  Vec3 destination_{0, 0, 0};
  uint64_t writtenVersion_ = 0;
  Vec3 writtenPosition_{0, 0, 0};   // where the crowd last put the object
  uint64_t triedVersion_ = 0;
  float appliedSpeed_ = -1, appliedAccel_ = -1, appliedRadius_ = -1, appliedHeight_ = -1;
};

}  // namespace bz
