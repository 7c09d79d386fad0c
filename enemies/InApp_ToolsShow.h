#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/core/routine.h"

// The three tool sets in the hands, the change-tool button that steps through them, and the
// cutter granted for a rewarded video.
class InApp_ToolsShow : public bz::Component {
 public:
  std::vector<bz::GameObject*> CutterTools, CrossTools, AcidTools;   // the first stands for the set
  bz::GameObject* hands = nullptr;
  bz::GameObject* WatchAdButton = nullptr;
  bz::GameObject* ChangeWeaponButton = nullptr;
  bool CrossCheck = false, CutterCheck = false, AcidCheck = false;   // set shown and charged
  bz::GameObject* DescriptionPanel = nullptr;
  bz::GameObject* ToolsHintPanel = nullptr;

  void Awake() override;
  void Update() override;
  void WeaponsButton();
  void WatchAd_WeaponButton();
  void Oncomplete_fun();
  bz::Routine getWeaponAsReward();
  void SkipFunction();
  void SkipToolsHintPanel();
  // Shows one set: its objects and the hands, the two others hidden.
  void ShowSet(const std::vector<bz::GameObject*>& set);
};
