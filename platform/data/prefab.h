#pragma once
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/assets.h"
#include "platform/core/math.h"

namespace bz {

class GameObject;
class Transform;

// An object template (assets/prefabs/NAME.json): one object tree in scene-file form.
class Prefab : public Asset {
 public:
  static constexpr const char* kAssetKind = "prefab";
  Prefab();
  explicit Prefab(const nlohmann::json& root);
  ~Prefab() override;
  std::string file;
  const nlohmann::json& root() const { return *root_; }
  void setRoot(const nlohmann::json& root);

 private:
  // Held apart so that a component with a template field need not compile the JSON library.
  std::unique_ptr<nlohmann::json> root_;
};

// A template's instance under `parent` (or at the scene root), awake at once; nullptr when the
// template has no object to build.
GameObject* instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject* instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation, Transform* parent = nullptr);
// Deep copy of a live object: its components' registered fields are copied; named "NAME(Clone)".
GameObject* instantiate(GameObject& original, const Vec3& position, const Quat& rotation, Transform* parent = nullptr);

}  // namespace bz
