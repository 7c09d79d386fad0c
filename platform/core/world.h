#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/game_object.h"

namespace bz {

class Scene;
class World;

// Where each engine system runs within every phase, first to last (shut-down goes the other
// way). The one place the order of the services is written down.
enum class SystemOrder {
  Window,          // SDL events into Input, before the UI reads pointers (render)
  Physics,         // the fixed step and its contacts
  AdsSdk,          // the ad network's callbacks, before the UI lays out the overlays they make
  Analytics,       // the analytics service's callbacks
  Navigation,      // the bake when a scene has loaded, agents after Update
  Ui,              // layout and pointer dispatch
  ScreenKeyboard,  // right after the UI's pointer dispatch
  Animation,       // animators and particles, after Update and the routines
  Audio,           // sources and the listener, after LateUpdate
};

// An engine service that takes part in the frame (physics, navigation, animation, audio,
// rendering, input). Services register a factory with BZ_SYSTEM and the World creates one
// of each when it starts; code reaches one with World::get().system<T>().
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual const char* systemName() const = 0;
  virtual SystemOrder order() const = 0;
  virtual void start(World&) {}
  virtual void shutdown() {}
  virtual void beginFrame() {}                    // phase 1: input
  virtual void afterFixedUpdate(float /*dt*/) {}  // phase 2: after components' FixedUpdate (physics step, contacts)
  virtual void afterUpdate(float /*dt*/) {}       // phase 3/4: after Update and routines (agents, animation)
  virtual void afterLateUpdate(float /*dt*/) {}   // phase 5: after LateUpdate (audio listener, tweens)
  virtual void render() {}                        // phase 6: windowed only
  virtual void sceneLoaded(Scene&) {}             // after a scene's objects are awake
  virtual void objectActiveChanged(GameObject*, bool /*active*/) {}
  virtual void objectsFreed() {}                  // destroyed objects are about to be freed: drop pointers to them
};

namespace detail {
// Each system class gets a small number of its own the first time it is named, so
// World::system<T>() is an index, not a search.
int newSystemSlot();
template <class T> int systemSlot() {
  static const int slot = newSystemSlot();
  return slot;
}
}  // namespace detail

using SystemFactory = std::function<std::unique_ptr<EngineSystem>()>;
void registerSystemFactory(int slot, SystemFactory f);

struct SystemRegistrar {
  SystemRegistrar(int slot, SystemFactory f) { registerSystemFactory(slot, std::move(f)); }
};
#define BZ_SYSTEM(T) \
  static ::bz::SystemRegistrar bz_system_registrar_##T(::bz::detail::systemSlot<T>(), [] { return std::make_unique<T>(); })

// The runtime: owns every scene object, runs the frame, resolves searches.
class World {
 public:
  static World& get();

  World();
  ~World();

  // Creates the engine systems (once). `headless` runs touch no GL and no sound device.
  void start(bool headless);
  void shutdown();
  bool headless() const { return headless_; }

  // One frame of `unscaledDt` seconds, in the documented order.
  void frame(float unscaledDt);

  // Objects.
  GameObject* createObject(std::string name, Transform* parent = nullptr);
  // An object that is not in the scene yet (the loader builds trees this way, then activateNew).
  GameObject* createDetached(std::string name);
  // Destroys every object, surviving ones too, and every routine (tests, shut-down).
  void clearAll();
  void destroy(GameObject* obj, float delay = 0.0f);
  void destroy(Component* c, float delay = 0.0f);
  void destroyImmediate(GameObject* obj);
  void dontDestroyOnLoad(GameObject* obj);

  // Roots in scene order (surviving objects first, in the order they were marked).
  const std::vector<GameObject*>& roots() const { return roots_; }
  // Depth-first visit of every object, hidden ones too. Return false from fn to stop.
  void visit(const std::function<bool(GameObject*)>& fn) const;
  GameObject* findByPath(std::string_view path) const;   // hidden objects too
  GameObject* find(std::string_view nameOrPath) const;   // active only; a name or a path
  GameObject* findWithTag(std::string_view tag) const;
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  template <class T> T* findObjectOfType(bool includeInactive = false) const;
  template <class T> std::vector<T*> findObjectsOfType(bool includeInactive = false) const;

  // The running system of class T (as registered with BZ_SYSTEM), nullptr before start and
  // after shutdown.
  template <class T> T* system() const {
    const size_t slot = size_t(detail::systemSlot<T>());
    return slot < bySlot_.size() ? static_cast<T*>(bySlot_[slot]) : nullptr;
  }
  const std::vector<std::unique_ptr<EngineSystem>>& systems() const { return systems_; }

  // Scene plumbing used by SceneManager.
  void unloadSceneObjects();
  void setCurrentScene(Scene* s) { currentScene_ = s; }
  // Activation pass after a batch of objects was created (Awake/OnEnable in scene order).
  void activateNew(GameObject* root);
  void activateNew(const std::vector<GameObject*>& roots);
  void endOfFrameWork();  // deferred destruction, then the frame-end hooks
  // Runs at the end of every frame, after deferred destruction: the layers
  // above the World hang their end-of-frame work here (scene switches, the preference store's
  // write), so the World needs to know neither. Kept across clearAll.
  enum class FrameEndStage { SceneSwitch, Persist };
  void addFrameEndHook(FrameEndStage stage, std::function<void()> fn);

  // Component registration (called by GameObject).
  void registerComponent(Component* c);
  void componentActiveChanged(Component* c, bool active);
  void notifyActiveChanged(GameObject* obj, bool active);

  uint64_t nextOrder() { return ++orderCounter_; }

  // Bumped whenever the tree of objects or an object's list of components changes (objects
  // created, destroyed, reparented or reordered; components added or destroyed), so a cache
  // built from the hierarchy (the UI's layout trees, the searches by type, a collider's body)
  // knows when to rebuild. Showing and hiding do not count: caches read the active flags live.
  uint64_t structureVersion() const { return structureVersion_; }
  void structureChanged() { ++structureVersion_; }

 private:
  friend class GameObject;
  friend class Transform;
  void removeRoot(GameObject* obj);
  void addRoot(GameObject* obj);
  void destroyNow(GameObject* obj);
  void destroyComponentNow(Component* c);
  void runStarts();
  void compactComponents();
  void dropSystems();
  // Every component of class T in scene order, hidden ones too; walked again only when the tree
  // or a list of components has changed, so the searches by type read a short list.
  template <class T> const std::vector<T*>& everyOfType() const;

  bool headless_ = true;
  bool started_ = false;
  std::vector<std::unique_ptr<EngineSystem>> systems_;   // in run order
  std::vector<EngineSystem*> bySlot_;                    // by class, for system<T>()
  std::vector<std::unique_ptr<GameObject>> objects_;   // owner of every object
  std::vector<GameObject*> roots_;
  std::vector<Component*> components_;                 // creation order; nullptr holes compacted per frame
  // Components whose class has the callback, creation order (same hole handling).
  std::vector<Component*> fixedList_, updateList_, lateList_;
  std::vector<Component*> pendingStart_;
  struct PendingDestroy { GameObject* obj; Component* comp; float at; };
  std::vector<PendingDestroy> pendingDestroy_;
  std::vector<std::pair<FrameEndStage, std::function<void()>>> frameEndHooks_;
  Scene* currentScene_ = nullptr;
  uint64_t orderCounter_ = 0;
  uint64_t structureVersion_ = 0;
  bool holes_ = false;
  float fixedAccumulator_ = 0;
};

// Free-function conveniences used throughout the game (templates: platform/data/prefab.h).
void destroy(GameObject* obj, float delay = 0.0f);
void destroy(Component* c, float delay = 0.0f);
void dontDestroyOnLoad(GameObject* obj);
template <class T> T* findObjectOfType(bool includeInactive = false) { return World::get().findObjectOfType<T>(includeInactive); }
template <class T> std::vector<T*> findObjectsOfType(bool includeInactive = false) { return World::get().findObjectsOfType<T>(includeInactive); }

template <class T> const std::vector<T*>& World::everyOfType() const {
  struct Found {
    const World* world = nullptr;
    uint64_t version = 0;
    std::vector<T*> all;
  };
  static Found found;
  if (found.world != this || found.version != structureVersion_) {
    found.all.clear();
    visit([&](GameObject* o) {
      for (auto& c : o->components())
        if (auto* t = dynamic_cast<T*>(c.get())) found.all.push_back(t);
      return true;
    });
    found.world = this;
    found.version = structureVersion_;
  }
  return found.all;
}
template <class T> T* World::findObjectOfType(bool includeInactive) const {
  for (T* t : everyOfType<T>())
    if (includeInactive || (t->gameObject()->activeInHierarchy() && t->enabled())) return t;
  return nullptr;
}
template <class T> std::vector<T*> World::findObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  for (T* t : everyOfType<T>())
    if (includeInactive || (t->gameObject()->activeInHierarchy() && t->enabled())) out.push_back(t);
  return out;
}

}  // namespace bz
