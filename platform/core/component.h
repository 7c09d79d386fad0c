#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <typeindex>

#include "platform/core/math.h"
#include "platform/core/routine.h"
#include "platform/core/value.h"

namespace bz {

class GameObject;
class Transform;
class Collider;
class TypeInfo;

const TypeInfo* findTypeInfo(std::type_index type);

// What a collision report carries: the other collider, its object, its transform.
struct Collision {
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 1, 0};
  Vec3 relativeVelocity{0, 0, 0};
};

// A behaviour attached to a scene object. Override the callbacks you need; the World calls
// them in the frame order of ARCHITECTURE.md. Public fields are filled from scene data by
// the registry (see platform/core/registry.h).
class Component {
 public:
  Component() = default;
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject* gameObject() const { return owner_; }
  Transform* transform() const;
  const std::string& name() const;   // the object's name
  const std::string& tag() const;
  bool compareTag(std::string_view t) const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool e);
  bool isActiveAndEnabled() const;
  // The registered type name ("DoorRotationLite"), or "" for unregistered types.
  const std::string& typeName() const;
  const TypeInfo* typeInfo() const { return type_; }

  // Lifecycle.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Contacts (delivered to both objects' components).
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  virtual void OnTriggerStay(Collider* /*other*/) {}
  virtual void OnTriggerExit(Collider* /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*c*/) {}

  // Routines: run at once up to their first wait. Owned by this component: they end when it
  // is disabled by hiding its object, or destroyed.
  RoutineHandle startCoroutine(Routine r);
  // Starts a registered routine operation by name (an operation returning Routine).
  RoutineHandle startCoroutine(std::string_view opName);
  void stopCoroutine(RoutineHandle h);
  void stopAllCoroutines();

  // Timed calls of registered operations by name, in scaled time.
  void invoke(std::string_view opName, float delay);
  void invokeRepeating(std::string_view opName, float delay, float rate);
  void cancelInvoke();
  void cancelInvoke(std::string_view opName);
  bool isInvoking(std::string_view opName) const;
  bool isInvoking() const;

  // Calls a registered operation by name; false if there is none (logged).
  bool call(std::string_view opName, const Value& arg = {});

  // Engine bookkeeping.
  void setEnabledFlagOnly(bool e) { enabled_ = e; }
  bool started() const { return started_; }

 private:
  friend class GameObject;
  friend class World;
  GameObject* owner_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledSent_ = false;   // OnEnable delivered and OnDisable not yet
  bool destroyed_ = false;
  uint32_t slot_ = 0;          // index in the World's component list
  int32_t fixedSlot_ = -1, updateSlot_ = -1, lateSlot_ = -1;   // indices in the per-callback lists
};

}  // namespace bz
