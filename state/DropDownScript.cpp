/*
 * Copies a list of mode names into a drop-down at start and shows the picked one in a label. Both
 * steps use the same names list, so an option's position is also its index there.
 */
#include "state/DropDownScript.h"

#include "platform/core/registry.h"
#include "platform/ui/ui.h"

BZ_COMPONENT(DropDownScript) {
  t.field("names", &DropDownScript::names);
  t.field("dropDown", &DropDownScript::dropDown);
  t.field("SelectName", &DropDownScript::SelectName);
  t.op("Dropdown_IndexChanged", &DropDownScript::Dropdown_IndexChanged);
}

DropDownScript::DropDownScript() : names{"Practice", "Easy", "Normal", "Hard"} {}

void DropDownScript::Start() {
  if (!dropDown) return;
  for (const std::string& n : names) dropDown->options.push_back(n);
}

// An index outside the list leaves the label unchanged.
void DropDownScript::Dropdown_IndexChanged(int index) {
  if (SelectName && index >= 0 && index < int(names.size())) SelectName->text = names[size_t(index)];
}
