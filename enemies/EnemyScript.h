#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace bz {
class Animator;
class AudioSource;
class NavMeshAgent;
class Prefab;
}  // namespace bz

// Belzora's (and Hulvek's) behaviour: patrol over the waypoints laying traps, run to noises,
// chase a player she has seen, strike in reach, stand after a shot or a blow. The state is not
// kept as such; it follows from the flags, in the priority of the frame step.
class EnemyScript : public bz::Component {
 public:
  // Poses of the animator: each sets "Walk", "Idle", "Attack", "Run" and "StandIdle" together.
  enum class Pose { Walk, Idle, Run, Attack, StandIdle };

  bz::Prefab* TrapObject = nullptr;         // laid on patrol; its object is tagged "TrapHurt"
  bz::GameObject* PlayerTarget = nullptr;   // the chase runs to its position
  bz::Animator* anim = nullptr;
  bz::NavMeshAgent* Agent = nullptr;
  std::vector<bz::GameObject*> WayPoints;   // every "WayPoint", filled at start
  int32_t value = 0;                        // index of the current waypoint
  bool velocityCheck = false;               // arms the patrol's arrival test
  bool FollowPlayerCheck = false;           // chasing the player
  // Shared by every enemy: a noise is pending and the enemy investigates it.
  static bool ObjectHitonGroundCheck;
  float NormalWalk = 1.0f, NormalRun = 2.0f;   // easy
  float HardWalk = 1.3f, HardRun = 2.6f;       // medium and hard
  int32_t previousValue = 0;
  bool StandCheck = false;          // standing still
  bool StandTimeDelayCheck = true;  // a stand ends by itself after 30 s only while set
  float TempWalkSpeed = 0.0f, TempRunSpeed = 0.0f;
  // Asks the interaction loop to hide Belzora and show her again 0.1 s later.
  static bool BelzoraRestart;
  int32_t firsttouch = 0;           // blows that did not kill
  bz::GameObject* BloodEffect = nullptr;
  bz::Transform* other = nullptr;   // the heartbeat's listener
  bool heartSoundOn = true;
  bz::GameObject* HitSound_ = nullptr;
  bz::GameObject* BelzoraLaughSound = nullptr;
  bz::AudioSource* HeartBeatSound = nullptr;

  // Distances of the frame step.
  static constexpr float kStrikeReach = 1.5f;
  static constexpr float kGiveUpDistance = 10.0f;
  static constexpr float kChaseStoppingDistance = 1.3f;
  static constexpr float kPatrolStoppingDistance = 0.2f;
  static constexpr float kHeartbeatDistance = 4.6f;
  static constexpr float kOffMeshSearch = 4.0f;   // how far from the mesh a chased player may stand

  void Start() override;
  void Update() override;
  void OnTriggerEnter(bz::Collider* other) override;

  // Called by a noise maker when the enemy reaches it.
  void ResetPatrollingFunction();
  void ObjectHitOnGroundFunction();
  // Bound to the attack clip: the blow, and the stop at the start of the swing.
  void PlayerHealthReduceWhenBelzoraAttackFunction();
  void EnemyMvementStopWhenAttackFunction();
  // Timed callbacks by name.
  void bloodOff();
  void After5seconds();
  bz::Routine NextPositionSetTimeDelay(float delayValue);
  bz::Routine StandIdleTimeDelay();

  void SetPose(Pose p);
  // Copies value into previousValue and draws a different waypoint, then walks there.
  void NextWayPoint();

 private:
  void sendToWayPoint();
  void retarget();
  void patrolStep();
  bool crossLogged_ = false;
};
