/*
 * Runs an enemy as a small state machine stepped by Update. Plain flags hold the state and the
 * first one set wins: StandCheck, then FollowPlayerCheck, then the shared ObjectHitonGroundCheck,
 * otherwise patrol. Coroutines and delayed calls end the pauses by changing those flags, and
 * NextWayPoint leads back to walking. Strikes come in through operations registered by name, which
 * cost the player health and halt her.
 */
#include "enemies/EnemyScript.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "enemies/cross_.h"
#include "interaction/DetectObjectThroughRayCast.h"
#include "interaction/PlayerHealthScript.h"
#include "platform/anim/animator.h"
#include "platform/app/app.h"
#include "platform/audio/audio.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/core/registry.h"
#include "platform/data/scene_loader.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "state/GameManager.h"

using namespace bz;

bool EnemyScript::ObjectHitonGroundCheck = false;
bool EnemyScript::BelzoraRestart = false;

BZ_COMPONENT(EnemyScript) {
  t.field("TrapObject", &EnemyScript::TrapObject);
  t.field("PlayerTarget", &EnemyScript::PlayerTarget);
  t.field("anim", &EnemyScript::anim);
  t.field("Agent", &EnemyScript::Agent);
  t.field("WayPoints", &EnemyScript::WayPoints);
  t.field("value", &EnemyScript::value);
  t.field("velocityCheck", &EnemyScript::velocityCheck);
  t.field("FollowPlayerCheck", &EnemyScript::FollowPlayerCheck);
  t.field("NormalWalk", &EnemyScript::NormalWalk);
  t.field("NormalRun", &EnemyScript::NormalRun);
  t.field("HardWalk", &EnemyScript::HardWalk);
  t.field("HardRun", &EnemyScript::HardRun);
  t.field("previousValue", &EnemyScript::previousValue);
  t.field("StandCheck", &EnemyScript::StandCheck);
  t.field("StandTimeDelayCheck", &EnemyScript::StandTimeDelayCheck);
  t.field("TempWalkSpeed", &EnemyScript::TempWalkSpeed);
  t.field("TempRunSpeed", &EnemyScript::TempRunSpeed);
  t.field("firsttouch", &EnemyScript::firsttouch);
  t.field("BloodEffect", &EnemyScript::BloodEffect);
  t.field("other", &EnemyScript::other);
  t.field("heartSoundOn", &EnemyScript::heartSoundOn);
  t.field("HitSound_", &EnemyScript::HitSound_);
  t.field("BelzoraLaughSound", &EnemyScript::BelzoraLaughSound);
  t.field("HeartBeatSound", &EnemyScript::HeartBeatSound);
  t.op("ResetPatrollingFunction", &EnemyScript::ResetPatrollingFunction);
  t.op("ObjectHitOnGroundFunction", &EnemyScript::ObjectHitOnGroundFunction);
  t.op("PlayerHealthReduceWhenBelzoraAttackFunction", &EnemyScript::PlayerHealthReduceWhenBelzoraAttackFunction);
  t.op("EnemyMvementStopWhenAttackFunction", &EnemyScript::EnemyMvementStopWhenAttackFunction);
  t.op("bloodOff", &EnemyScript::bloodOff);
  t.op("After5seconds", &EnemyScript::After5seconds);
  t.op("NextPositionSetTimeDelay", &EnemyScript::NextPositionSetTimeDelay);
  t.op("StandIdleTimeDelay", &EnemyScript::StandIdleTimeDelay);
}

namespace {

void show(GameObject* o, bool on) {
  if (o) o->setActive(on);
}

// The statics every enemy shares, for the driver's dump.
struct EnemyDump {
  EnemyDump() {
    DumpSections::add("enemies", [] {
      nlohmann::json j;
      j["ObjectHitonGroundCheck"] = EnemyScript::ObjectHitonGroundCheck;
      j["BelzoraRestart"] = EnemyScript::BelzoraRestart;
      j["crossOn"] = cross_::crossOn;
      j["BelzoraActiveImage"] = DetectObjectThroughRayCast::BelzoraActiveImage;   // written by the cutter
      return j;
    });
  }
} enemyDump;

}  // namespace

void EnemyScript::Start() {
  // Practice sets both speeds to 0, so the agent has no speed to patrol with although the states
  // still run. Medium and hard share one pair.
  switch (GameManager::currentSelectedDifficultyLevel) {
    case DifficultyLevel::PRACTICE:
      TempWalkSpeed = 0;
      TempRunSpeed = 0;
      break;
    case DifficultyLevel::EASY:
      TempWalkSpeed = NormalWalk;
      TempRunSpeed = NormalRun;
      break;
    case DifficultyLevel::MEDIUM:
    case DifficultyLevel::HARD:
      TempWalkSpeed = HardWalk;
      TempRunSpeed = HardRun;
      break;
  }
  // The flag is static, so starting one enemy drops a pending noise for all of them.
  ObjectHitonGroundCheck = false;
  velocityCheck = false;
  WayPoints = GameObject::findGameObjectsWithTag("WayPoint");
  retarget();
  if (Agent) Agent->speed = TempWalkSpeed;
  if (WayPoints.empty()) {
    logWarning("EnemyScript on " + gameObject()->path() + ": no object tagged \"WayPoint\" to patrol");
  } else {
    value = Random::range(0, int(WayPoints.size()));
    sendToWayPoint();
  }
  if (Agent) Agent->stoppingDistance = kPatrolStoppingDistance;
  if (anim) {
    anim->setBool("Idle", false);
    anim->setBool("Attack", false);
    anim->setBool("StandIdle", false);
    anim->setBool("Run", false);
    anim->setBool("AngryStanding", false);
    anim->setBool("Walk", true);
  }
  HeartBeatSound = gameObject()->getComponent<AudioSource>();
}

void EnemyScript::retarget() {
  // The scene names one player object for the chase; when the level plays another character
  // (or switches to one) the enemy hunts the one that is actually in the house. The search
  // finds the character's root: it comes before its own tagged parts in scene order.
  if (PlayerTarget && PlayerTarget->activeInHierarchy()) return;
  GameObject* p = GameObject::findWithTag("Player");
  if (!p) return;
  // The heartbeat's transform moves along only if it was unset or was the old target's; one
  // pointed elsewhere stays. This must be worked out before PlayerTarget is overwritten.
  const bool otherWasTarget = !other || (PlayerTarget && other == &PlayerTarget->transform());
  PlayerTarget = p;
  if (otherWasTarget) other = &p->transform();
}

void EnemyScript::sendToWayPoint() {
  if (!Agent || value < 0 || value >= int(WayPoints.size()) || !WayPoints[size_t(value)]) return;
  Agent->setDestination(WayPoints[size_t(value)]->transform().position());
}

// Draws again until the index differs from the last, so with two waypoints she alternates between
// them. The speed goes back to walking because a noise may have raised it to running.
void EnemyScript::NextWayPoint() {
  previousValue = value;
  const int n = int(WayPoints.size());
  // With fewer than two waypoints there is no other one to choose: stay with the one we have.
  if (n >= 2) {
    do value = Random::range(0, n);
    while (value == previousValue);
  }
  sendToWayPoint();
  SetPose(Pose::Walk);
  if (Agent) Agent->speed = TempWalkSpeed;
}

// Writes all five flags, so no earlier pose stays on beside the new one. AngryStanding is left
// out, as Update sets it from the cross.
void EnemyScript::SetPose(Pose p) {
  if (!anim) return;
  anim->setBool("Walk", p == Pose::Walk);
  anim->setBool("Idle", p == Pose::Idle);
  anim->setBool("Attack", p == Pose::Attack);
  anim->setBool("Run", p == Pose::Run);
  anim->setBool("StandIdle", p == Pose::StandIdle);
}

void EnemyScript::Update() {
  if (PlayerTarget && !PlayerTarget->activeInHierarchy()) retarget();
  const Vec3 me = transform()->position();
  if (StandCheck) {
    ObjectHitonGroundCheck = false;
    SetPose(Pose::StandIdle);
    // StandIdleTimeDelay lowers this flag as it begins, so a stand lasting many frames starts a
    // single 30 s wait.
    if (StandTimeDelayCheck) startCoroutine(StandIdleTimeDelay());
  } else if (FollowPlayerCheck) {
    const Vec3 target = PlayerTarget ? PlayerTarget->transform().position() : me;
    const float dist = glm::length(target - me);
    if (Agent) Agent->stoppingDistance = kChaseStoppingDistance;
    // A raised cross rules out the strike even at close range, and she takes the run branch
    // instead.
    if (dist < kStrikeReach && !cross_::crossOn) {
      // Her own height is used for y, so she turns to the player without tilting when they stand
      // higher or lower.
      transform()->lookAt(Vec3(target.x, me.y, target.z));
      SetPose(Pose::Attack);
      App::vibrate();
    } else {
      // Where the player stands off the mesh or out of her reach (up on a crate, in the lift)
      // she runs to the nearest point she can reach rather than freezing on the last place
      // that was on it.
      if (Agent) Agent->setDestinationOrNearest(target, kOffMeshSearch);
      SetPose(Pose::Run);
      if (dist > kGiveUpDistance) {
        // Replaces the chase destination set just above with a waypoint, so she does not keep
        // running to the player's last position.
        NextWayPoint();
        FollowPlayerCheck = false;
      }
    }
  } else if (ObjectHitonGroundCheck) {
    if (Agent) Agent->stoppingDistance = 0;
    ObjectHitOnGroundFunction();
  } else {
    patrolStep();
  }

  // Must come after the state's pose: SetPose would otherwise overwrite Idle and Run in the same
  // frame.
  if (cross_::crossOn) {
    if (anim) {
      anim->setBool("Idle", true);
      anim->setBool("Run", false);
      anim->setBool("AngryStanding", true);
    }
    // Once per raise: a line every frame would bury the log under hundreds of copies.
    if (!crossLogged_) log("Anim true");
    crossLogged_ = true;
  } else {
    if (anim) anim->setBool("AngryStanding", false);
    crossLogged_ = false;
  }

  if (other) {
    const float h = glm::length(other->position() - me);
    // heartSoundOn is a latch: the sound starts once on coming within range and is armed again
    // only beyond it, so it does not restart every frame.
    if (h <= kHeartbeatDistance && heartSoundOn) {
      if (HeartBeatSound) HeartBeatSound->play();
      heartSoundOn = false;
    }
    if (h > kHeartbeatDistance) heartSoundOn = true;
  }
}

// velocityCheck goes up once she moves faster than 0.1 and down when a wait begins, so each leg
// gets one wait. Without it, the standstill before the agent gets going would count as an arrival.
// At 0.05 she shows Walk, but the flag is not raised yet.
void EnemyScript::patrolStep() {
  if (value < 0 || value >= int(WayPoints.size()) || !WayPoints[size_t(value)] || !Agent) return;
  const float d = glm::length(WayPoints[size_t(value)]->transform().position() - transform()->position());
  if (d <= Agent->stoppingDistance) {
    SetPose(Pose::Idle);
    if (velocityCheck) startCoroutine(NextPositionSetTimeDelay(5.0f));
    return;
  }
  const float v = glm::length(Agent->velocity());
  if (v <= 0.03f && velocityCheck) {
    SetPose(Pose::Idle);
    startCoroutine(NextPositionSetTimeDelay(5.0f));
  } else if (v > 0.03f) {
    SetPose(Pose::Walk);
  }
  if (v > 0.1f) velocityCheck = true;
}

// Update calls this every frame while the flag is set, so she follows a noise source that moves.
// If the source is missing or destroyed, the last destination stands.
void EnemyScript::ObjectHitOnGroundFunction() {
  ObjectHitonGroundCheck = true;
  if (Agent) Agent->speed = TempRunSpeed;
  SetPose(Pose::Run);
  auto* health = findObjectOfType<PlayerHealthScript>();
  GameObject* source = health ? health->NoiseSource : nullptr;
  if (Agent && source && !source->isDestroyed()) Agent->setDestination(source->transform().position());
}

void EnemyScript::ResetPatrollingFunction() {
  SetPose(Pose::Idle);
  startCoroutine(NextPositionSetTimeDelay(7.0f));
}

Routine EnemyScript::NextPositionSetTimeDelay(float delayValue) {
  velocityCheck = false;
  co_await WaitForSeconds(delayValue);
  // A noise during the wait takes precedence: moving on now would replace its destination and
  // running speed.
  if (ObjectHitonGroundCheck) co_return;
  NextWayPoint();
  co_await WaitForSeconds(3.0f);
  // Counts tagged objects across the scene: with five present another trap is still dropped, with
  // six none.
  if (TrapObject && GameObject::findGameObjectsWithTag("TrapHurt").size() <= 5) {
    const Transform* t = transform();
    instantiate(*TrapObject, t->position(), t->rotation());
  }
}

// The flag goes down first and up last, so no second wait can start from Update during this one.
// The agent must be released here, or she would stay halted despite her new waypoint.
Routine EnemyScript::StandIdleTimeDelay() {
  StandTimeDelayCheck = false;
  co_await WaitForSeconds(30.0f);
  StandCheck = false;
  if (Agent) Agent->isStopped = false;
  NextWayPoint();
  StandTimeDelayCheck = true;
}

void EnemyScript::PlayerHealthReduceWhenBelzoraAttackFunction() {
  show(BloodEffect, true);
  show(HitSound_, true);
  show(BelzoraLaughSound, true);
  auto* health = findObjectOfType<PlayerHealthScript>();
  // Each strike costs five plain decreases; once firsttouch is above 0, EnemyAttackHealthDecrease
  // comes on top.
  if (health)
    for (int i = 0; i < 5; ++i) health->DecreaseHealthFunction();
  if (firsttouch != 0) {
    if (health) health->EnemyAttackHealthDecrease();
    return;
  }
  invoke("bloodOff", 1.0f);
  invoke("After5seconds", 5.0f);
  ++firsttouch;
  if (anim) anim->setBool("Idle", true);
}

void EnemyScript::EnemyMvementStopWhenAttackFunction() {
  // With this flag down, Update holds the standing pose without starting the 30 s wait.
  StandTimeDelayCheck = false;
  if (Agent) Agent->isStopped = true;
  StandCheck = true;
}

void EnemyScript::bloodOff() {
  show(BloodEffect, false);
  show(HitSound_, false);
}

void EnemyScript::After5seconds() {
  StandCheck = false;
  BelzoraRestart = true;
  show(BelzoraLaughSound, false);
}

// A bullet leaves StandTimeDelayCheck alone, so if that is up the next Update starts the 30 s
// stand, whose end releases the agent.
void EnemyScript::OnTriggerEnter(Collider* c) {
  if (!c || !c->gameObject()->compareTag("Bullet")) return;
  StandCheck = true;
  if (Agent) Agent->isStopped = true;
}
