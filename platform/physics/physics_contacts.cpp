#include "platform/physics/physics_world.h"

#include <algorithm>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/rigidbody.h"

// Contacts after a step: trigger enter/stay/exit and collision enter, found by comparing
// this step's touching pairs with the last step's, then delivered to both objects.
namespace bz {

namespace {

constexpr float kTriggerTouch = 0.0f;
constexpr float kCollisionTouch = 0.002f;

uint64_t pairKey(int a, int b) {
  if (a > b) std::swap(a, b);
  return (uint64_t(uint32_t(a)) << 32) | uint32_t(b);
}
int keyFirst(uint64_t k) { return int(k >> 32); }
int keySecond(uint64_t k) { return int(k & 0xffffffffu); }

}  // namespace

void PhysicsWorld::collectContacts() {
  contacts_.clear();
  triggerScratch_.clear();
  int n = dispatcher_->getNumManifolds();
  lastContactPoints_ = 0;
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    int np = m->getNumContacts();
    lastContactPoints_ += np;
    if (np == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    for (int j = 0; j < np; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      Collider* c0 = colliderOf(o0, pt.m_index0);
      Collider* c1 = colliderOf(o1, pt.m_index1);
      const int s0 = c0 ? c0->slot() : -1, s1 = c1 ? c1->slot() : -1;
      if (c0 == c1 || s0 < 0 || s1 < 0) continue;
      bool trigger = c0->isTrigger || c1->isTrigger;
      if (pt.getDistance() > (trigger ? kTriggerTouch : kCollisionTouch)) continue;
      uint64_t key = pairKey(s0, s1);
      if (trigger) {
        triggerScratch_.push_back({key, false});
      } else {
        if (c0->controller_ || c1->controller_ || (!c0->body_ && !c1->body_)) continue;
        // Order the pair as (lower slot, higher slot) with the normal on the higher one.
        Vec3 nB = fromBt(pt.m_normalWorldOnB);
        Vec3 v0 = c0->body_ ? fromBt(c0->body_->body_->getLinearVelocity()) : Vec3(0);
        Vec3 v1 = c1->body_ ? fromBt(c1->body_->body_->getLinearVelocity()) : Vec3(0);
        if (s0 > s1) { nB = -nB; std::swap(v0, v1); }
        contacts_.push_back({key, fromBt(pt.getPositionWorldOnB()), nB, v0 - v1});
      }
      if (trigger) break;   // one point says enough for a trigger
    }
  }
  events_.clear();

  // Triggers: enter, stay, exit by comparing with the last step.
  std::sort(triggerScratch_.begin(), triggerScratch_.end());
  triggerScratch_.erase(std::unique(triggerScratch_.begin(), triggerScratch_.end(),
                                    [](const PairState& a, const PairState& b) { return a.key == b.key; }),
                        triggerScratch_.end());
  auto makeEvent = [&](EventKind k, uint64_t key) {
    Event e{};
    e.kind = k;
    e.sa = keyFirst(key);
    e.sb = keySecond(key);
    e.a = colliders_.at(size_t(e.sa));
    e.b = colliders_.at(size_t(e.sb));
    return e;
  };
  size_t i = 0, j = 0;
  // Exits first, so that leaving one volume and entering the next read in that order.
  while (i < triggerPairs_.size() || j < triggerScratch_.size()) {
    if (j == triggerScratch_.size() || (i < triggerPairs_.size() && triggerPairs_[i].key < triggerScratch_[j].key)) {
      if (triggerPairs_[i].entered) events_.push_back(makeEvent(EventKind::TriggerExit, triggerPairs_[i].key));
      ++i;
    } else if (i == triggerPairs_.size() || triggerScratch_[j].key < triggerPairs_[i].key) {
      ++j;
    } else {
      triggerScratch_[j].entered = triggerPairs_[i].entered;
      ++i, ++j;
    }
  }
  for (const PairState& p : triggerScratch_)
    if (!p.entered) events_.push_back(makeEvent(EventKind::TriggerEnter, p.key));
  for (const PairState& p : triggerScratch_)
    if (p.entered) events_.push_back(makeEvent(EventKind::TriggerStay, p.key));
  triggerPairs_.swap(triggerScratch_);

  // Collisions: enter only.
  std::sort(contacts_.begin(), contacts_.end());
  collisionScratch_.clear();
  for (size_t k = 0; k < contacts_.size(); ++k) {
    const Contact& c = contacts_[k];
    if (k > 0 && contacts_[k - 1].key == c.key) continue;
    collisionScratch_.push_back(c.key);
    if (!std::binary_search(collisionPairs_.begin(), collisionPairs_.end(), c.key)) {
      Event e = makeEvent(EventKind::CollisionEnter, c.key);
      e.point = c.point;
      e.normalOnB = c.normalOnB;
      e.relVel = c.relVel;
      events_.push_back(e);
    }
  }
  collisionPairs_.swap(collisionScratch_);
}

void PhysicsWorld::purgePairs(int slot, std::vector<Event>* exits) {
  size_t w = 0;
  for (size_t r = 0; r < triggerPairs_.size(); ++r) {
    const PairState& p = triggerPairs_[r];
    int a = keyFirst(p.key), b = keySecond(p.key);
    if (a != slot && b != slot) { triggerPairs_[w++] = p; continue; }
    if (exits && p.entered) {
      Event e{};
      e.kind = EventKind::TriggerExit;
      // `a` is the collider going away; `b` the one that stays.
      int other = a == slot ? b : a;
      e.a = colliders_.at(size_t(slot));
      e.sa = -1;
      e.b = colliders_.at(size_t(other));
      e.sb = other;
      exits->push_back(e);
    }
  }
  triggerPairs_.resize(w);
  collisionPairs_.erase(std::remove_if(collisionPairs_.begin(), collisionPairs_.end(),
                                       [slot](uint64_t k) { return keyFirst(k) == slot || keySecond(k) == slot; }),
                        collisionPairs_.end());
}

void PhysicsWorld::setEntered(uint64_t key) {
  auto it = std::lower_bound(triggerPairs_.begin(), triggerPairs_.end(), PairState{key, false});
  if (it != triggerPairs_.end() && it->key == key) it->entered = true;
}

void PhysicsWorld::dispatch(std::vector<Event>& events) {
  // Callbacks may add, remove or hide colliders; a removed one is skipped from then on.
  std::vector<Event> local;
  local.swap(events);
  for (const Event& e : local) {
    bool removal = e.sa < 0;
    auto aValid = [&] { return removal ? true : colliders_.at(size_t(e.sa)) == e.a; };
    auto bValid = [&] { return colliders_.at(size_t(e.sb)) == e.b; };
    if (!bValid() || !aValid()) continue;
    if (e.kind == EventKind::TriggerEnter) setEntered(pairKey(e.sa, e.sb));
    // The collider going away hears its exits too (even when its object is being hidden),
    // so that neither side ever sees two enters in a row; only a destructor skips it.
    if (!removal || e.a != destroying_) deliver(e.a, e.b, e.kind, e, true);
    if (bValid() && aValid()) deliver(e.b, e.a, e.kind, e, false);
  }
  // Keep the buffer's capacity for the next step.
  if (events.empty()) { local.clear(); events.swap(local); }
}

void PhysicsWorld::deliver(Collider* self, Collider* other, EventKind kind, const Event& e, bool selfIsA) {
  GameObject* targets[2] = {self->gameObject(), nullptr};
  if (Rigidbody* rb = self->attachedRigidbody(); rb && rb->gameObject() != targets[0]) targets[1] = rb->gameObject();
  Collision col;
  if (kind == EventKind::CollisionEnter) {
    col.collider = other;
    col.gameObject = other->gameObject();
    col.transform = other->transform();
    col.point = e.point;
    col.normal = selfIsA ? e.normalOnB : -e.normalOnB;
    col.relativeVelocity = selfIsA ? e.relVel : -e.relVel;
  }
  for (GameObject* obj : targets) {
    if (!obj || (!obj->activeInHierarchy() && kind != EventKind::TriggerExit)) continue;
    const auto& comps = obj->components();
    for (size_t i = 0; i < comps.size(); ++i) {
      Component* c = comps[i].get();
      switch (kind) {
        case EventKind::TriggerEnter: c->OnTriggerEnter(other); break;
        case EventKind::TriggerStay: c->OnTriggerStay(other); break;
        case EventKind::TriggerExit: c->OnTriggerExit(other); break;
        case EventKind::CollisionEnter: c->OnCollisionEnter(col); break;
      }
      if (other->slot() < 0 && kind != EventKind::TriggerExit) return;
    }
  }
}

}  // namespace bz
