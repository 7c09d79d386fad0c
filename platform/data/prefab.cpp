/*
 * Makes live instances from templates or from existing objects. SceneLoader first builds the tree
 * without waking it, then the pose is set if one was given. World::activateNew comes last, so
 * components wake with their fields read and their position final.
 */
#include "platform/data/prefab.h"

#include <nlohmann/json.hpp>

#include "platform/core/world.h"
#include "platform/data/scene_loader.h"

namespace bz {

// root_ is never null. Until setRoot is called it holds a JSON null, which the builder refuses, so
// instantiate returns nullptr.
Prefab::Prefab() : root_(std::make_unique<nlohmann::json>()) {}
Prefab::Prefab(const nlohmann::json& root) : root_(std::make_unique<nlohmann::json>(root)) {}
Prefab::~Prefab() = default;
void Prefab::setRoot(const nlohmann::json& root) { *root_ = root; }

GameObject* instantiate(const Prefab& prefab, Transform* parent) {
  GameObject* root = SceneLoader::buildPrefab(prefab, parent);
  if (root) World::get().activateNew(root);
  return root;
}

GameObject* instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation, Transform* parent) {
  GameObject* root = SceneLoader::buildPrefab(prefab, parent);
  if (!root) return nullptr;
  root->transform().setPosition(position);
  root->transform().setRotation(rotation);
  World::get().activateNew(root);
  return root;
}

GameObject* instantiate(GameObject& original, const Vec3& position, const Quat& rotation, Transform* parent) {
  // The template can be a local: buildPrefab reads all queued fields before it returns.
  Prefab p(SceneLoader::serializeObject(original));
  p.name = original.name;
  GameObject* root = SceneLoader::buildPrefab(p, parent);
  if (!root) return nullptr;
  root->name = original.name + "(Clone)";
  root->transform().setPosition(position);
  root->transform().setRotation(rotation);
  World::get().activateNew(root);
  return root;
}

}  // namespace bz
