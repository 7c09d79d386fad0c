/*
 * Implements scene objects and the component base: the active state of the object tree, attaching
 * and finding components, and the name-based calls a component can make. A visibility change runs
 * down the tree through refreshActive, which tells the World about each affected component before
 * visiting the children. Component methods add owner and state checks, then pass routines and
 * timed calls to the Scheduler and named operations to the type's registered entries.
 */
#include "platform/core/game_object.h"

#include "platform/core/log.h"
#include "platform/core/scheduler.h"
#include "platform/core/world.h"
#include "platform/core/registry.h"

namespace bz {

GameObject::GameObject(std::string n) : name(std::move(n)), transform_(this) {}
GameObject::~GameObject() = default;

std::string GameObject::path() const {
  std::string p = name;
  // Walks up and prepends each ancestor: "MainDoor" becomes "Hall/MainDoor", then
  // "House/Hall/MainDoor".
  for (const Transform* t = transform_.parent(); t; t = t->parent()) p = t->gameObject()->name + "/" + p;
  return p;
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // Outside the World only the flag is stored, with no events and no change to activeInHierarchy_.
  if (!inWorld_ || destroyed_) return;
  const Transform* p = transform_.parent();
  // A root counts as having an active parent. Under a hidden parent the result stays inactive, so
  // showing the child sends nothing until the parent is shown.
  refreshActive(p ? p->gameObject()->activeInHierarchy() : true, true);
}

void GameObject::refreshActive(bool parentActive, bool sendEvents) {
  const bool now = parentActive && activeSelf_ && !destroyed_;
  const bool changed = now != activeInHierarchy_;
  // Stored before any callback runs, so that code called from one, attach() included, already sees
  // the new state.
  activeInHierarchy_ = now;
  World& w = World::get();
  if (changed && sendEvents) {
    // Snapshot: a callback may add components.
    const size_t n = components_.size();
    // Components added by a callback lie past `n` and are skipped, because attach() has already
    // activated them if the object is active. The second bound guards against the list shrinking.
    for (size_t i = 0; i < n && i < components_.size(); ++i) {
      Component* c = components_[i].get();
      if (c->destroyed_) continue;
      w.componentActiveChanged(c, now);
      if (activeInHierarchy_ != now) return;  // a callback flipped us again; that call did the rest
    }
    w.notifyActiveChanged(this, now);
  }
  // Children follow (copy: callbacks may reparent).
  auto kids = transform_.children();
  // Children are visited even when this object's state did not change, and they receive the
  // field's current value, which a callback may have altered since `now` was computed.
  for (Transform* c : kids) c->gameObject()->refreshActive(activeInHierarchy_, sendEvents);
}

// Takes ownership and returns a borrowed pointer. Owner and type are set before the World hears of
// the component, since its callbacks may use both. `info` may be null for an unregistered type,
// which then has an empty typeName() and cannot be found by name.
Component* GameObject::attach(std::unique_ptr<Component> c, const TypeInfo* info) {
  c->owner_ = this;
  c->type_ = info;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  World::get().structureChanged();
  if (inWorld_) {
    World& w = World::get();
    w.registerComponent(raw);
    if (activeInHierarchy_) w.componentActiveChanged(raw, true);
  }
  return raw;
}

Component* GameObject::addComponent(std::string_view typeName) {
  const TypeInfo* info = TypeRegistry::get().find(typeName);
  if (!info) {
    logError("unknown component type \"" + std::string(typeName) + "\" on " + path());
    return nullptr;
  }
  return attach(info->create(), info);
}

Component* GameObject::getComponent(std::string_view typeName) const {
  // The first match in attach order wins. Each type's base chain is searched too, so asking for a
  // base name finds a component of a derived type.
  for (auto& c : components_)
    for (const TypeInfo* t = c->type_; t; t = t->base)
      if (t->name == typeName) return c.get();
  return nullptr;
}

GameObject* GameObject::find(std::string_view nameOrPath) { return World::get().find(nameOrPath); }
GameObject* GameObject::findWithTag(std::string_view tag) { return World::get().findWithTag(tag); }
std::vector<GameObject*> GameObject::findGameObjectsWithTag(std::string_view tag) { return World::get().findAllWithTag(tag); }

// ---- Component ---------------------------------------------------------------------------------
static const std::string kEmpty;

Component::~Component() = default;
Transform* Component::transform() const { return owner_ ? &owner_->transform() : nullptr; }
// Returned by reference, so the case without an owner needs a string that outlives the call.
const std::string& Component::name() const { return owner_ ? owner_->name : kEmpty; }
const std::string& Component::tag() const { return owner_ ? owner_->tag : kEmpty; }
bool Component::compareTag(std::string_view t) const { return owner_ && owner_->tag == t; }
const std::string& Component::typeName() const { return type_ ? type_->name : kEmpty; }
bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy() && !destroyed_; }

void Component::setEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  // On a hidden or unattached object only the flag changes.
  if (owner_ && owner_->inWorld_ && owner_->activeInHierarchy() && !destroyed_) {
    World& w = World::get();
    if (e) {
      // The mark is set before the callback, so a nested setEnabled(true) cannot send OnEnable
      // twice. It also pairs the events: OnDisable goes out only after an OnEnable.
      if (!enabledSent_) { enabledSent_ = true; OnEnable(); }
      w.componentActiveChanged(this, true);
    } else if (enabledSent_) {
      enabledSent_ = false;
      OnDisable();
    }
  }
}

RoutineHandle Component::startCoroutine(Routine r) {
  if (!owner_ || !owner_->activeInHierarchy() || destroyed_) {
    logWarning("routine not started: " + (owner_ ? owner_->path() : std::string("?")) + " is inactive");
    return {};
  }
  return Scheduler::get().start(this, std::move(r));
}

RoutineHandle Component::startCoroutine(std::string_view opName) {
  const OpInfo* op = type_ ? type_->op(opName) : nullptr;
  if (!op || !op->isRoutine) {
    logError("no routine \"" + std::string(opName) + "\" on " + typeName());
    return {};
  }
  op->call(this, {});
  return {};
}

void Component::stopCoroutine(RoutineHandle h) { Scheduler::get().stop(this, h); }
void Component::stopAllCoroutines() { Scheduler::get().stopAll(this); }

void Component::invoke(std::string_view opName, float delay) {
  if (!owner_ || !owner_->activeInHierarchy() || destroyed_) return;
  // A single call uses the same Scheduler entry as invokeRepeating, with -1 in place of the rate.
  Scheduler::get().invoke(this, std::string(opName), delay, -1.0f);
}
void Component::invokeRepeating(std::string_view opName, float delay, float rate) {
  if (!owner_ || !owner_->activeInHierarchy() || destroyed_) return;
  Scheduler::get().invoke(this, std::string(opName), delay, rate);
}
void Component::cancelInvoke() { Scheduler::get().cancelInvoke(this, nullptr); }
void Component::cancelInvoke(std::string_view opName) {
  // The Scheduler takes a pointer to a std::string, so the view is copied into one that lives
  // through the call.
  const std::string n(opName);
  Scheduler::get().cancelInvoke(this, &n);
}
bool Component::isInvoking(std::string_view opName) const {
  const std::string n(opName);
  return Scheduler::get().isInvoking(this, &n);
}
bool Component::isInvoking() const { return Scheduler::get().isInvoking(this, nullptr); }

bool Component::call(std::string_view opName, const Value& arg) {
  const OpInfo* op = type_ ? type_->op(opName) : nullptr;
  if (!op) {
    logError("no operation \"" + std::string(opName) + "\" on " + (type_ ? type_->name : std::string("component")) +
             " of " + (owner_ ? owner_->path() : std::string("?")));
    return false;
  }
  // A false result is reported as an argument mismatch, naming the kind the operation takes.
  if (!op->call(this, arg)) {
    logError("operation \"" + std::string(opName) + "\" of " + typeName() + " takes " + argKindName(op->arg));
    return false;
  }
  return true;
}

}  // namespace bz
