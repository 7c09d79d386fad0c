#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/data/prefab.h"

namespace bz {

class GameObject;
class Transform;

// Scene file format (assets/scenes/NAME.json):
// { "name": "Demo", "settings": {...}, "objects": [ OBJECT, ... ] }
// OBJECT: { "name": "Door", "tag": "Untagged", "layer": 0, "active": true,
//           "position": [x,y,z], "rotation": [ex,ey,ez], "scale": [x,y,z],
//           "prefab": "Door",            (optional: start from a template, then apply the rest)
//           "components": [ { "type": "DoorRotationLite", "enabled": true, "InitialAngle": 30 }, ... ],
//           "children": [ OBJECT, ... ] }
// With "prefab", listed components of a type the template already has are merged into it.
class SceneLoader {
 public:
  // Parses and builds a whole scene's objects (not yet awake). Returns false if the file cannot
  // be read or parsed at all; field-level faults are logged and loading carries on.
  // The new roots are returned detached; World::activateNew brings them to life.
  static bool loadFile(const std::string& file, std::vector<GameObject*>& roots, nlohmann::json* settingsOut = nullptr);
  static bool parseFile(const std::string& file, nlohmann::json& out, std::string& error);
  static bool build(const nlohmann::json& doc, const std::string& file, std::vector<GameObject*>& roots,
                    nlohmann::json* settingsOut = nullptr);
  // Builds one template instance under `parent`; not yet awake.
  static GameObject* buildPrefab(const Prefab& prefab, Transform* parent);
  // One object tree in scene-file form (fields as registered), for copies.
  static nlohmann::json serializeObject(const GameObject& obj);
  // Loads every template under assets/prefabs (asset provider).
  static void installPrefabProvider();
};

// Scene-wide settings of the loaded scene (the "settings" object), e.g. navigation bake values.
const nlohmann::json& sceneSettings();

}  // namespace bz
