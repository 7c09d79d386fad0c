#pragma once
#include <string>

#include "platform/core/component.h"

class InApp_ToolsShow;

// A cross or an acid bottle lying in the house: walking into it takes one charge of that tool
// and puts it in the hands.
class ToolPickup : public bz::Component {
 public:
  std::string key;            // the tool's charge counter: "PurchaseCross", "PurchaseAcid", "PurchaseCutter"
  InApp_ToolsShow* tools = nullptr;

  void OnTriggerEnter(bz::Collider* other) override;
};
