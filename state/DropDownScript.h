#pragma once
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace bz {
class Dropdown;
class Text;
}  // namespace bz

// A mode drop-down on its own: fills its options and names the chosen entry.
class DropDownScript : public bz::Component {
 public:
  std::vector<std::string> names;
  bz::Dropdown* dropDown = nullptr;
  bz::Text* SelectName = nullptr;

  DropDownScript();
  void Start() override;
  void Dropdown_IndexChanged(int index);
};
