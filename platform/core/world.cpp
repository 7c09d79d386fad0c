/*
 * Drives the game frame by frame and holds the objects and engine systems that take part in it.
 * start() builds the systems from the registered factories, and frame() then calls components and
 * systems in a fixed order. Objects are owned by objects_, while roots_, components_ and the
 * per-callback lists hold plain pointers into them. Destruction comes in two stages: callbacks and
 * unlinking first, leaving null entries in the lists, then freeing, which waits for a scene unload
 * or clearAll. Callbacks may therefore create and destroy objects while the lists are being
 * walked.
 */
#include "platform/core/world.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/scheduler.h"
#include "platform/core/time.h"
#include "platform/core/registry.h"

namespace bz {

namespace {
struct Factory {
  int slot;
  SystemFactory make;
};
// A local static is built on first use, so registrars in other source files can add to it during
// static initialisation, whatever order those files run in.
std::vector<Factory>& factories() {
  static std::vector<Factory> f;
  return f;
}
// How many entries at the front of roots_ were put there by dontDestroyOnLoad. Whatever moves or
// removes a root has to keep this count in step.
size_t gSurvivorRoots = 0;
}  // namespace

int detail::newSystemSlot() {
  static int next = 0;
  return next++;
}

// Factories are read only in start(), so one registered later has no effect until the World is
// shut down and started again.
void registerSystemFactory(int slot, SystemFactory f) { factories().push_back({slot, std::move(f)}); }

World& World::get() {
  static World w;
  return w;
}

World::World() = default;

// At exit without a shutdown the systems go first, while the objects they point at are still
// there; the objects destroyed after them find no system to leave.
World::~World() { dropSystems(); }

void World::start(bool headless) {
  if (started_) return;
  started_ = true;
  headless_ = headless;
  TypeRegistry::get().link();
  for (Factory& f : factories()) {
    systems_.push_back(f.make());
    // A class takes a slot when it is first named, registered or not, so slots can have gaps. With
    // factories at slots 0 and 3 the table grows to four entries, and 1 and 2 stay nullptr.
    if (bySlot_.size() <= size_t(f.slot)) bySlot_.resize(size_t(f.slot) + 1, nullptr);
    bySlot_[size_t(f.slot)] = systems_.back().get();
  }
  // bySlot_ points at the systems themselves, so moving their owners about here leaves it valid.
  // Systems of equal order keep the order they were registered in.
  std::stable_sort(systems_.begin(), systems_.end(), [](auto& a, auto& b) { return a->order() < b->order(); });
  // A separate pass, so that a system's start() can already reach the others through system<T>().
  for (auto& s : systems_) s->start(*this);
}

void World::shutdown() {
  // Objects go while the systems still run, because their callbacks and objectsFreed() reach into
  // them.
  clearAll();
  for (auto it = systems_.rbegin(); it != systems_.rend(); ++it) (*it)->shutdown();
  dropSystems();
  started_ = false;
}

void World::dropSystems() {
  // The table is emptied first, so that a system asking for another from its destructor gets
  // nullptr and not a dangling pointer.
  bySlot_.clear();
  while (!systems_.empty()) systems_.pop_back();   // the last to run is the first to go
}

// ---- objects ------------------------------------------------------------------------------------
GameObject* World::createDetached(std::string name) {
  auto o = std::make_unique<GameObject>(std::move(name));
  o->order_ = nextOrder();
  GameObject* raw = o.get();
  objects_.push_back(std::move(o));
  return raw;
}

GameObject* World::createObject(std::string name, Transform* parent) {
  GameObject* o = createDetached(std::move(name));
  // The parent is set before activation, so Awake sees the object in its final place and a hidden
  // parent keeps it hidden.
  if (parent) o->transform().setParent(parent, false);
  activateNew(o);
  return o;
}

void World::addRoot(GameObject* obj) {
  structureChanged();
  if (std::find(roots_.begin(), roots_.end(), obj) == roots_.end()) roots_.push_back(obj);
}

void World::removeRoot(GameObject* obj) {
  structureChanged();
  auto it = std::find(roots_.begin(), roots_.end(), obj);
  if (it == roots_.end()) return;
  // Removing one of the leading survivors shortens their block. With survivors A and B and a count
  // of 2, removing A at index 0 leaves B at the front and a count of 1.
  if (size_t(it - roots_.begin()) < gSurvivorRoots) --gSurvivorRoots;
  roots_.erase(it);
}

void World::activateNew(GameObject* root) { activateNew(std::vector<GameObject*>{root}); }

void World::activateNew(const std::vector<GameObject*>& newRoots) {
  // Register every tree first, so that Awake sees the whole batch, then send Awake/OnEnable
  // in scene order.
  structureChanged();
  std::function<void(GameObject*)> walk = [&](GameObject* o) {
    o->inWorld_ = true;
    if (!o->scene_) o->scene_ = currentScene_;
    for (auto& c : o->components_) registerComponent(c.get());
    for (Transform* c : o->transform().children()) walk(c->gameObject());
  };
  for (GameObject* r : newRoots) {
    walk(r);
    if (!r->transform().parent()) addRoot(r);
  }
  for (GameObject* r : newRoots) {
    // An Awake in an earlier tree of the batch may have destroyed this one.
    if (r->destroyed_) continue;
    const Transform* p = r->transform().parent();
    r->refreshActive(p ? p->gameObject()->activeInHierarchy() : true, true);
  }
}

// Call once per component. The slots remember where it sits in each list so that it can be taken
// out without a search; a second call would add entries and lose track of the first ones.
void World::registerComponent(Component* c) {
  c->slot_ = uint32_t(components_.size());
  components_.push_back(c);
  const TypeInfo* t = c->typeInfo();
  // Without type information it is unknown which callbacks the class has, so the component goes
  // into all three lists.
  if (!t || t->hasFixedUpdate) { c->fixedSlot_ = int32_t(fixedList_.size()); fixedList_.push_back(c); }
  if (!t || t->hasUpdate) { c->updateSlot_ = int32_t(updateList_.size()); updateList_.push_back(c); }
  if (!t || t->hasLateUpdate) { c->lateSlot_ = int32_t(lateList_.size()); lateList_.push_back(c); }
}

void World::componentActiveChanged(Component* c, bool active) {
  if (c->destroyed_) return;
  if (active) {
    // Awake is sent once, the first time the object is active, even if the component itself is
    // disabled. It may destroy the component or hide the object, hence the check straight after
    // it.
    if (!c->awoken_) {
      c->awoken_ = true;
      c->Awake();
      if (c->destroyed_ || !c->owner_->activeInHierarchy()) return;
    }
    if (c->enabled_ && !c->enabledSent_) {
      c->enabledSent_ = true;
      c->OnEnable();
    }
    // Hiding and showing again before Start queues the component twice; runStarts skips the second
    // entry because started_ is set by then.
    if (!c->started_) pendingStart_.push_back(c);
  } else {
    if (c->enabledSent_) {
      c->enabledSent_ = false;
      c->OnDisable();
    }
    // Hiding ends the component's routines and timed calls.
    Scheduler::get().stopAll(c);
    Scheduler::get().cancelInvoke(c, nullptr);
  }
}

void World::notifyActiveChanged(GameObject* obj, bool active) {
  for (auto& s : systems_) s->objectActiveChanged(obj, active);
}

void World::destroy(GameObject* obj, float delay) {
  if (!obj || obj->destroyed_) return;
  // Even with no delay the object lives on until endOfFrameWork. A call at time 10 with a delay of
  // 2 falls due at 12, and a negative delay counts as 0.
  pendingDestroy_.push_back({obj, nullptr, Time::time() + std::max(0.0f, delay)});
}

void World::destroy(Component* c, float delay) {
  if (!c || c->destroyed_) return;
  pendingDestroy_.push_back({nullptr, c, Time::time() + std::max(0.0f, delay)});
}

void World::destroyImmediate(GameObject* obj) {
  if (obj && !obj->destroyed_) destroyNow(obj);
}

void World::dontDestroyOnLoad(GameObject* obj) {
  if (!obj) return;
  GameObject* root = obj->transform().root()->gameObject();
  if (root->dontDestroy_) return;
  std::function<void(GameObject*)> mark = [&](GameObject* o) {
    o->dontDestroy_ = true;
    for (Transform* c : o->transform().children()) mark(c->gameObject());
  };
  mark(root);
  auto it = std::find(roots_.begin(), roots_.end(), root);
  if (it != roots_.end()) {
    structureChanged();   // the roots' order changes
    roots_.erase(it);
    // The new survivor goes behind the earlier ones. With roots A, x, B, where A already survives,
    // marking B gives A, B, x and a count of 2.
    roots_.insert(roots_.begin() + std::min(gSurvivorRoots, roots_.size()), root);
    ++gSurvivorRoots;
  }
}

void World::destroyComponentNow(Component* c) {
  if (c->destroyed_) return;
  if (c->enabledSent_) {
    c->enabledSent_ = false;
    c->OnDisable();
  }
  Scheduler::get().stopAll(c);
  Scheduler::get().cancelInvoke(c, nullptr);
  // A component that never woke gets no OnDestroy.
  if (c->awoken_) c->OnDestroy();
  c->destroyed_ = true;
  structureChanged();
  // The entry is nulled and not erased, since frame() may be walking these lists by index.
  // Comparing it with c keeps a component that was never registered from clearing another's entry.
  if (c->slot_ < components_.size() && components_[c->slot_] == c) {
    components_[c->slot_] = nullptr;
    holes_ = true;
  }
  auto unlist = [&](std::vector<Component*>& list, int32_t slot) {
    if (slot >= 0 && size_t(slot) < list.size() && list[size_t(slot)] == c) list[size_t(slot)] = nullptr;
  };
  unlist(fixedList_, c->fixedSlot_);
  unlist(updateList_, c->updateSlot_);
  unlist(lateList_, c->lateSlot_);
}

void World::destroyNow(GameObject* obj) {
  if (obj->destroyed_) return;
  structureChanged();
  // Hide first (OnDisable through the tree), then OnDestroy, children before parents.
  obj->destroyed_ = true;
  if (obj->inWorld_) {
    const Transform* p = obj->transform().parent();
    obj->destroyed_ = false;
    // The object's own flag is cleared only while refreshActive passes the hiding down the tree,
    // then put back so that it still tells what the game had set.
    const bool wasActive = obj->activeSelf_;
    obj->activeSelf_ = false;
    obj->refreshActive(p ? p->gameObject()->activeInHierarchy() : true, true);
    obj->activeSelf_ = wasActive;
    obj->destroyed_ = true;
  }
  std::function<void(GameObject*)> kill = [&](GameObject* o) {
    for (Transform* c : o->transform().children()) kill(c->gameObject());
    o->destroyed_ = true;
    for (auto& c : o->components_) destroyComponentNow(c.get());
  };
  kill(obj);
  if (obj->transform().parent()) {
    auto& sib = obj->transform().parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), &obj->transform()), sib.end());
    obj->transform().parent_ = nullptr;
  } else {
    removeRoot(obj);
  }
  std::function<void(GameObject*)> out = [&](GameObject* o) {
    o->inWorld_ = false;
    for (Transform* c : o->transform().children()) out(c->gameObject());
  };
  out(obj);
  structureChanged();   // again: the callbacks above may have searched the tree it was still in
}

void World::unloadSceneObjects() {
  // Collected first, because destroyNow takes each root out of roots_.
  std::vector<GameObject*> doomed;
  for (GameObject* r : roots_)
    if (!r->dontDestroy_) doomed.push_back(r);
  for (GameObject* r : doomed) destroyNow(r);
  // Both queues hold plain pointers, so entries for destroyed objects must go before the memory is
  // freed below. Delayed destruction of surviving objects stays queued.
  pendingDestroy_.erase(std::remove_if(pendingDestroy_.begin(), pendingDestroy_.end(),
                                       [](const PendingDestroy& p) {
                                         return (p.obj && p.obj->destroyed_) || (p.comp && p.comp->destroyed_);
                                       }),
                        pendingDestroy_.end());
  pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), [](Component* c) { return c->destroyed_; }),
                      pendingStart_.end());
  compactComponents();
  // Free what was destroyed (destroyed objects are kept until here so stale pointers stay readable).
  for (auto& s : systems_) s->objectsFreed();
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](auto& o) { return o->destroyed_; }), objects_.end());
}

void World::clearAll() {
  // With the count and the roots' flags cleared, the unload below treats survivors like any other
  // object, and removeRoot has no count to lower.
  gSurvivorRoots = 0;
  for (GameObject* r : roots_) r->dontDestroy_ = false;
  unloadSceneObjects();
  // Detached leftovers (a loader that failed half way).
  objects_.clear();
  roots_.clear();
  components_.clear();
  fixedList_.clear();
  updateList_.clear();
  lateList_.clear();
  pendingStart_.clear();
  pendingDestroy_.clear();
  Scheduler::get().clearAll();
  fixedAccumulator_ = 0;
  structureChanged();
}

// ---- searches ------------------------------------------------------------------------------------
void World::visit(const std::function<bool(GameObject*)>& fn) const {
  // Children are pushed in reverse so that they pop in scene order. For roots A and B, where A has
  // children a1 and a2, the visit goes A, a1, a2, B.
  std::vector<GameObject*> stack;
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(*it);
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (!fn(o)) return;
    auto& ch = o->transform().children();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back((*it)->gameObject());
  }
}

GameObject* World::findByPath(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  if (path.empty()) return nullptr;
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  // Roots may share a name, so the search moves on to the next one when the rest of the path is
  // not found under this one.
  for (GameObject* r : roots_) {
    if (r->name != first) continue;
    if (slash == std::string_view::npos) return r;
    if (Transform* t = r->transform().find(path.substr(slash + 1))) return t->gameObject();
  }
  return nullptr;
}

GameObject* World::find(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') != std::string_view::npos) {
    // Only the first object at the path is considered: if it is hidden the answer is nullptr, even
    // if an active one has the same path.
    GameObject* o = findByPath(nameOrPath);
    return o && o->activeInHierarchy() ? o : nullptr;
  }
  GameObject* found = nullptr;
  visit([&](GameObject* o) {
    if (!o->activeInHierarchy()) return true;
    if (o->name == nameOrPath) { found = o; return false; }
    return true;
  });
  return found;
}

GameObject* World::findWithTag(std::string_view tag) const {
  GameObject* found = nullptr;
  visit([&](GameObject* o) {
    if (o->activeInHierarchy() && o->tag == tag) { found = o; return false; }
    return true;
  });
  return found;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  visit([&](GameObject* o) {
    if (o->activeInHierarchy() && o->tag == tag) out.push_back(o);
    return true;
  });
  return out;
}

// ---- the frame -----------------------------------------------------------------------------------
void World::runStarts() {
  // By index, because Start may create objects that append to this list; they are started in the
  // same pass. Entries skipped as inactive are dropped at the end and queued again when they next
  // become active.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    if (c->destroyed_ || c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    c->Start();
  }
  pendingStart_.clear();
}

// Closes the gaps left by destroyed components, keeping creation order and renumbering the slots:
// A, null, B becomes A, B, and B's slot goes from 2 to 1. It must not run while one of these lists
// is being walked.
void World::compactComponents() {
  if (!holes_) return;
  size_t w = 0;
  for (size_t r = 0; r < components_.size(); ++r) {
    Component* c = components_[r];
    if (!c) continue;
    c->slot_ = uint32_t(w);
    components_[w++] = c;
  }
  components_.resize(w);
  auto squeeze = [](std::vector<Component*>& list, int32_t Component::*slot) {
    size_t k = 0;
    for (size_t r = 0; r < list.size(); ++r) {
      Component* c = list[r];
      if (!c) continue;
      c->*slot = int32_t(k);
      list[k++] = c;
    }
    list.resize(k);
  };
  squeeze(fixedList_, &Component::fixedSlot_);
  squeeze(updateList_, &Component::updateSlot_);
  squeeze(lateList_, &Component::lateSlot_);
  holes_ = false;
}

// Null entries are components destroyed since the last compaction. One created during Update is
// listed at once but gets no callbacks until runStarts has reached it in the next frame.
static inline bool live(const Component* c) {
  return c && c->enabled() && c->started() && c->gameObject()->activeInHierarchy();
}

void World::frame(float unscaledDt) {
  Time::beginFrame(unscaledDt);
  for (auto& s : systems_) s->beginFrame();

  runStarts();
  // Fixed steps on scaled time: none while the time scale is 0.
  const float fixed = Time::fixedDeltaTime();
  fixedAccumulator_ += Time::deltaTime();
  int steps = 0;
  // The small tolerance keeps rounding from putting off a step that is due. With a step of 0.02
  // and a frame of 0.05, two steps run and 0.01 carries over.
  while (fixedAccumulator_ >= fixed - 1e-6f) {
    fixedAccumulator_ -= fixed;
    // At most eight steps run in a frame. At a step of 0.02, a frame of 0.5 runs eight, and the
    // remaining 0.34 is thrown away.
    if (++steps > 8) { fixedAccumulator_ = 0; break; }  // far behind: drop the backlog
    Time::setInFixedStep(true);
    for (size_t i = 0; i < fixedList_.size(); ++i)
      if (Component* c = fixedList_[i]; live(c)) c->FixedUpdate();
    for (auto& s : systems_) s->afterFixedUpdate(fixed);
    Scheduler::get().run(Scheduler::Phase::FixedUpdate);
    Time::setInFixedStep(false);
  }

  // Components created during the fixed steps get their Start before this frame's Update.
  runStarts();
  const float dt = Time::deltaTime();
  for (size_t i = 0; i < updateList_.size(); ++i)
    if (Component* c = updateList_[i]; live(c)) c->Update();
  Scheduler::get().run(Scheduler::Phase::Update);
  for (auto& s : systems_) s->afterUpdate(dt);

  for (size_t i = 0; i < lateList_.size(); ++i)
    if (Component* c = lateList_[i]; live(c)) c->LateUpdate();
  for (auto& s : systems_) s->afterLateUpdate(dt);
  Scheduler::get().run(Scheduler::Phase::EndOfFrame);

  // Destruction comes after the last callbacks and before drawing, so objects destroyed this frame
  // are not drawn.
  endOfFrameWork();
  if (!headless_)
    for (auto& s : systems_) s->render();
}

void World::endOfFrameWork() {
  if (!pendingDestroy_.empty()) {
    const float now = Time::time();
    // Due entries are moved out first, because OnDisable and OnDestroy may call destroy() and grow
    // the queue. What they add waits for a later frame.
    std::vector<PendingDestroy> due;
    auto it = std::stable_partition(pendingDestroy_.begin(), pendingDestroy_.end(),
                                    [&](const PendingDestroy& p) { return p.at > now + 1e-6f; });
    due.assign(it, pendingDestroy_.end());
    pendingDestroy_.erase(it, pendingDestroy_.end());
    for (auto& p : due) {
      if (p.obj) destroyNow(p.obj);
      else if (p.comp) destroyComponentNow(p.comp);
    }
  }
  // A hook must not add another hook, as the insertion could move the vector being walked here.
  for (auto& [stage, fn] : frameEndHooks_) fn();
  compactComponents();
}

void World::addFrameEndHook(FrameEndStage stage, std::function<void()> fn) {
  // Hooks stay sorted by stage, and within a stage in the order they were added: a new SceneSwitch
  // hook goes after the existing ones and before the first Persist hook.
  auto at = std::upper_bound(frameEndHooks_.begin(), frameEndHooks_.end(), stage,
                             [](FrameEndStage s, const auto& h) { return s < h.first; });
  frameEndHooks_.insert(at, {stage, std::move(fn)});
}

void destroy(GameObject* obj, float delay) { World::get().destroy(obj, delay); }
void destroy(Component* c, float delay) { World::get().destroy(c, delay); }
void dontDestroyOnLoad(GameObject* obj) { World::get().dontDestroyOnLoad(obj); }

}  // namespace bz
