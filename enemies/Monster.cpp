/*
 * Update runs the keeper as a chain of cases, each returning before the next: dead, hunting the
 * player, then keeping to the stone. Triggers and other code only change flags, and the next
 * Update acts on them. Clearing MonsterMove is what kills it; the routine DistanceCheckActive sets
 * it again after the wait. StopCheck, once set on reaching the player, closes the hunting cases.
 */
#include "enemies/Monster.h"

#include <nlohmann/json.hpp>

#include "platform/anim/animator.h"
#include "platform/app/app.h"
#include "platform/audio/audio.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/collider.h"

using namespace bz;

// Both are shared by all instances, and Start does not reset them. StoneAnimationCheck at 1
// selects the idle pose near the stone; DistanceCheck at 1 shrinks MonDistance to zero.
int32_t Monster::StoneAnimationCheck = 0;
int32_t Monster::DistanceCheck = 0;

BZ_COMPONENT(Monster) {
  t.field("ThisObject", &Monster::ThisObject);
  t.field("PlayerTarget", &Monster::PlayerTarget);
  t.field("StoneTarget", &Monster::StoneTarget);
  t.field("player", &Monster::player);
  t.field("Stone", &Monster::Stone);
  t.field("navComponent", &Monster::navComponent);
  t.field("SightThePlayer", &Monster::SightThePlayer);
  t.field("anim", &Monster::anim);
  t.field("MonsterDistance", &Monster::MonsterDistance);
  t.field("MonDistance", &Monster::MonDistance);
  t.field("DieTimerCheck", &Monster::DieTimerCheck);
  t.field("MonsterMove", &Monster::MonsterMove);
  t.field("collidercheck", &Monster::collidercheck);
  t.field("StopCheck", &Monster::StopCheck);
  t.field("sound", &Monster::sound);
  t.field("spherecollider", &Monster::spherecollider);
  t.field("capsulecollider", &Monster::capsulecollider);
  t.field("audioclip", &Monster::audioclip);
  t.op("PlaySound", &Monster::PlaySound);
  t.op("SightFunctionActive", &Monster::SightFunctionActive);
  t.op("DistanceCheckActive", &Monster::DistanceCheckActive);
}

namespace {
// Constructing the file-level object registers the section during static initialisation; the
// values are read when the section's function is called.
struct MonsterDump {
  MonsterDump() {
    DumpSections::add("monster", [] {
      nlohmann::json j;
      j["StoneAnimationCheck"] = Monster::StoneAnimationCheck;
      j["DistanceCheck"] = Monster::DistanceCheck;
      return j;
    });
  }
} monsterDump;
}  // namespace

void Monster::Start() {
  StopCheck = 0;
  GameObject* p = GameObject::findWithTag("PLAYER");
  GameObject* s = GameObject::findWithTag("STONE");
  if (!p) logWarning("Monster on " + gameObject()->path() + ": no object tagged \"PLAYER\" to hunt");
  if (!s) logWarning("Monster on " + gameObject()->path() + ": no object tagged \"STONE\" to keep");
  PlayerTarget = player = p ? &p->transform() : nullptr;
  StoneTarget = Stone = s ? &s->transform() : nullptr;
  navComponent = gameObject()->getComponent<NavMeshAgent>();
  anim = gameObject()->getComponent<Animator>();
  MonDistance = MonsterDistance;
}

void Monster::setAnim(const char* name, bool v) {
  if (anim) anim->setBool(name, v);
}

void Monster::turnAbout() {
  // Multiplying on the left turns it about the world's up axis, whatever its present tilt.
  if (ThisObject) ThisObject->setRotation(glm::angleAxis(glm::radians(180.0f), kUp) * ThisObject->rotation());
}

void Monster::Update() {
  // Code that changes collidercheck need not touch the colliders: they follow here, and are set
  // only when they differ.
  for (Collider* c : {spherecollider, capsulecollider})
    if (c && c->enabled() != collidercheck) c->setEnabled(collidercheck);
  // A death raises DieTimerCheck in one frame and the routine starts here in the next. The routine
  // lowers the flag and sets revivalPending_ before its first wait, so the death case below does
  // not ask again.
  if (DieTimerCheck) startCoroutine(DistanceCheckActive());
  if (!MonsterMove) {
    setAnim("isDie", true);
    setAnim("isRunning", false);
    setAnim("isIdle", false);
    // One revival per death: asking again every frame it lies dead would start a routine a
    // frame, each of them raising it.
    if (!revivalPending_) DieTimerCheck = true;
    SightThePlayer = false;
    return;
  }
  const Vec3 me = transform()->position();
  // At zero the near test below cannot pass, and a hunt then goes through the second case.
  MonDistance = DistanceCheck == 1 ? 0.0f : MonsterDistance;
  if (SightThePlayer && player) {
    Vec3 offset = player->position() - me;
    offset.y = 0;
    // Range uses the full distance but arrival the flat one: a player 0.5 away and 1.5 above is in
    // range and counts as reached.
    if (glm::length(player->position() - me) < MonDistance && StopCheck == 0) {
      setAnim("isIdle", false);
      if (glm::length(offset) > 1.0f) {
        if (navComponent) navComponent->setDestination(player->position());
        setAnim("isRunning", true);
      } else {
        // From the next frame both hunting cases are skipped even if SightThePlayer is still true,
        // and control falls through to the stone.
        StopCheck = 1;
        setAnim("isIdle", true);
      }
      return;
    }
    if (StopCheck == 0) {
      // Out of range, the hunt lasts only while the agent accepts the destination; a refusal, or
      // no agent, ends it until the next contact.
      if (navComponent && navComponent->setDestination(player->position())) {
        setAnim("isIdle", false);
        setAnim("isRunning", true);
      } else {
        setAnim("isRunning", false);
        setAnim("isIdle", true);
        SightThePlayer = false;
      }
      return;
    }
  }
  // Tests MonsterDistance rather than MonDistance, so DistanceCheck has no effect on returning to
  // the stone.
  if (Stone && glm::length(Stone->position() - me) < MonsterDistance) {
    if (navComponent) navComponent->setDestination(Stone->position());
    setAnim("isIdle", StoneAnimationCheck == 1);
    setAnim("isRunning", StoneAnimationCheck != 1);
  } else {
    setAnim("isIdle", true);
    setAnim("isRunning", false);
    setAnim("AgainStand", false);
    setAnim("isDie", false);
  }
}

void Monster::OnTriggerEnter(Collider* other) {
  // One meeting is one contact: a turn per collider of ours would turn it about twice.
  if (!other || !touching_.enter(other)) return;
  GameObject* o = other->gameObject();
  if (o->compareTag("Stick")) {
    PlaySound(0);
    setAnim("HitBody", true);
    setAnim("isIdle", false);
  }
  if (o->compareTag("STONE")) {
    StoneAnimationCheck = 1;
    setAnim("isIdle", true);
    setAnim("isRunning", false);
  }
  if (o->compareTag("PLAYER")) {
    turnAbout();
    SightThePlayer = true;
  }
}

void Monster::OnTriggerExit(Collider* other) { touching_.exit(other); }

void Monster::OnDisable() {
  // Left true, this flag would keep Update from asking for another revival if the waiting routine
  // never finished.
  revivalPending_ = false;
  touching_.clear();
}

void Monster::PlaySound(int32_t clip) {
  // A nonzero sound mutes the keeper; an index outside the list is ignored.
  if (sound != 0 || clip < 0 || clip >= int32_t(audioclip.size())) return;
  if (auto* src = gameObject()->getComponent<AudioSource>()) {
    src->clip = audioclip[size_t(clip)];
    src->play();
  }
}

// Ends the flinch that the stick's contact began.
void Monster::SightFunctionActive() {
  setAnim("HitBody", false);
  turnAbout();
}

Routine Monster::DistanceCheckActive() {
  DieTimerCheck = false;
  revivalPending_ = true;
  co_await WaitForSeconds(kReviveSeconds);
  revivalPending_ = false;
  setAnim("AgainStand", true);
  // Lets Update leave the death case; the colliders come back there through collidercheck.
  MonsterMove = true;
  DistanceCheck = 0;
  collidercheck = true;
}
