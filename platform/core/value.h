#pragma once
#include <string>
#include <variant>

namespace bz {

class GameObject;

// The one argument an operation called by name may take.
using Value = std::variant<std::monostate, int, float, bool, std::string, GameObject*>;

}  // namespace bz
