#include "platform/data/prefab.h"

#include "platform/core/world.h"
#include "platform/data/scene_loader.h"

namespace bz {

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
  Prefab p;
  p.name = original.name;
  p.root = SceneLoader::serializeObject(original);
  GameObject* root = SceneLoader::buildPrefab(p, parent);
  if (!root) return nullptr;
  root->name = original.name + "(Clone)";
  root->transform().setPosition(position);
  root->transform().setRotation(rotation);
  World::get().activateNew(root);
  return root;
}

}  // namespace bz
