#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace bz {

class GameObject;

// Where a scene-data value is being read from, for fault messages and reference lookups.
// Faults are logged as: <file>: <object path>: <component>.<field>[i].<sub>: <message>
class LoadContext {
 public:
  std::string file;
  std::string objectPath;
  std::string component;
  GameObject* prefabRoot = nullptr;   // paths resolve inside the template first
  std::string prefabRootName;         // the template's own root name, as its paths spell it
  const std::vector<GameObject*>* batchRoots = nullptr;   // roots being built, not in the world yet
  int faults = 0;

  // Logs a fault and returns false.
  bool fault(std::string_view message);
  GameObject* resolveObject(std::string_view path) const;
  // A scene named in data must be one the game can load: a fault when the build list is known
  // and does not hold it.
  bool checkSceneName(std::string_view scene);

  struct Scope {
    LoadContext* ctx;
    size_t keep;
    ~Scope() { ctx->fieldPath_.resize(keep); }
  };
  Scope field(std::string_view name);
  Scope index(size_t i);
  std::string where() const;

 private:
  std::string fieldPath_;
};

// Total faults reported by every load since start (the validator reads it).
int totalDataFaults();
void resetDataFaults();

}  // namespace bz
