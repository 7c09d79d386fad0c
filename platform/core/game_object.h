#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/transform.h"

namespace bz {

class Component;
class Scene;
class TypeInfo;

// Layers: 0 Default, 2 Ignore Raycast (skipped by default ray casts), 5 UI. Up to 32.
enum Layer : int { kLayerDefault = 0, kLayerTransparentFX = 1, kLayerIgnoreRaycast = 2, kLayerWater = 4, kLayerUI = 5 };
constexpr uint32_t kDefaultRaycastMask = ~(1u << kLayerIgnoreRaycast);
constexpr uint32_t kAllLayers = 0xffffffffu;

// A named node of a scene: tag, layer, active flag, transform and components.
// Created and owned by the World; never delete one yourself (use destroy()).
class GameObject {
 public:
  explicit GameObject(std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  std::string tag = "Untagged";
  int layer = kLayerDefault;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Show or hide. Hiding sends OnDisable and ends the routines and timed calls of every
  // component below; showing sends Awake (first time) and OnEnable.
  void setActive(bool active);
  bool compareTag(std::string_view t) const { return tag == t; }

  // Full path from the scene root, "House/Hall/MainDoor".
  std::string path() const;
  Scene* scene() const { return scene_; }
  bool isDestroyed() const { return destroyed_; }
  bool survivesLoads() const { return dontDestroy_; }

  template <class T> T* getComponent() const;
  template <class T> std::vector<T*> getComponents() const;
  template <class T> T* getComponentInChildren(bool includeInactive = false) const;
  template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
  template <class T> T* getComponentInParent() const;
  template <class T> T* addComponent();
  // Adds a registered component by its type name; nullptr if the name is unknown.
  Component* addComponent(std::string_view typeName);
  Component* getComponent(std::string_view typeName) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Engine side: attach a created component; set the flag without events (loader, before activation).
  Component* attach(std::unique_ptr<Component> c, const TypeInfo* info);
  void setActiveFlagOnly(bool a) { activeSelf_ = a; }

  // Static-style searches (active objects, scene order).
  static GameObject* find(std::string_view nameOrPath);
  static GameObject* findWithTag(std::string_view tag);
  static std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag);

 private:
  friend class World;
  friend class Component;
  friend class Transform;
  void refreshActive(bool parentActive, bool sendEvents);

  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  Scene* scene_ = nullptr;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyed_ = false;
  bool dontDestroy_ = false;
  bool inWorld_ = false;
  uint64_t order_ = 0;
  friend void dontDestroyOnLoad(GameObject*);
};

}  // namespace bz

#include "platform/core/component.h"

namespace bz {

template <class T> T* GameObject::getComponent() const {
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}
template <class T> std::vector<T*> GameObject::getComponents() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}
template <class T> T* GameObject::getComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (auto* t = getComponent<T>()) return t;
  for (Transform* ch : transform_.children())
    if (auto* t = ch->gameObject()->template getComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}
template <class T> std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_) return out;
  for (T* t : getComponents<T>()) out.push_back(t);
  for (Transform* ch : transform_.children())
    for (T* t : ch->gameObject()->template getComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}
template <class T> T* GameObject::getComponentInParent() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (auto* c = t->gameObject()->template getComponent<T>()) return c;
  return nullptr;
}
template <class T> T* GameObject::addComponent() {
  return static_cast<T*>(attach(std::make_unique<T>(), findTypeInfo(typeid(T))));
}

}  // namespace bz
