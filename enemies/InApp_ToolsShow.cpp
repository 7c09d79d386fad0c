/*
 * Keeps the tool sets in the hands in step with the stored charges. Update records which set is
 * both charged and shown; WeaponsButton uses that record to step to the next set, and ShowSet does
 * the switching. The rewarded video takes a second path: its callback starts a routine that shows
 * the cutter and stores its charge.
 */
#include "enemies/InApp_ToolsShow.h"

#include "ads/AdManager.h"
#include "interaction/FixedTouchField.h"
#include "platform/app/prefs.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "state/PrefKeys.h"

using namespace bz;

BZ_COMPONENT(InApp_ToolsShow) {
  t.field("CutterTools", &InApp_ToolsShow::CutterTools);
  t.field("CrossTools", &InApp_ToolsShow::CrossTools);
  t.field("AcidTools", &InApp_ToolsShow::AcidTools);
  t.field("hands", &InApp_ToolsShow::hands);
  t.field("WatchAdButton", &InApp_ToolsShow::WatchAdButton);
  t.field("ChangeWeaponButton", &InApp_ToolsShow::ChangeWeaponButton);
  t.field("CrossCheck", &InApp_ToolsShow::CrossCheck);
  t.field("CutterCheck", &InApp_ToolsShow::CutterCheck);
  t.field("AcidCheck", &InApp_ToolsShow::AcidCheck);
  t.field("DescriptionPanel", &InApp_ToolsShow::DescriptionPanel);
  t.field("ToolsHintPanel", &InApp_ToolsShow::ToolsHintPanel);
  t.op("WeaponsButton", &InApp_ToolsShow::WeaponsButton);
  t.op("WatchAd_WeaponButton", &InApp_ToolsShow::WatchAd_WeaponButton);
  t.op("Oncomplete_fun", &InApp_ToolsShow::Oncomplete_fun);
  t.op("getWeaponAsReward", &InApp_ToolsShow::getWeaponAsReward);
  t.op("SkipFunction", &InApp_ToolsShow::SkipFunction);
  t.op("SkipToolsHintPanel", &InApp_ToolsShow::SkipToolsHintPanel);
}

namespace {
void show(GameObject* o, bool on) {
  if (o) o->setActive(on);
}
void showAll(const std::vector<GameObject*>& set, bool on) {
  for (GameObject* o : set) show(o, on);
}
// An empty set counts as not shown, and so does one whose first object has an inactive parent.
bool shown(const std::vector<GameObject*>& set) { return !set.empty() && set[0] && set[0]->activeInHierarchy(); }
// A missing key reads as purchaseAbsent, and the comparisons with 0 and 1 below then act on that
// value.
int charges(const char* key) { return Prefs::getInt(key, PrefKeys::purchaseAbsent); }
}  // namespace

void InApp_ToolsShow::ShowSet(const std::vector<GameObject*>& set) {
  // Sets are told apart by address. The others are hidden before this one is shown, so an object
  // listed in two sets ends up visible.
  for (const auto* other : {&CutterTools, &CrossTools, &AcidTools})
    if (other != &set) showAll(*other, false);
  showAll(set, true);
  show(hands, true);
}

void InApp_ToolsShow::Awake() {
  // The look field offers the same cutter-for-a-video button and shows the same change-tool
  // button as this panel: it is handed them here, where the scene has them.
  if (auto* field = findObjectOfType<FixedTouchField>(true)) {
    // A button the field already holds is kept; only an empty slot is filled.
    if (!field->WatchAdButton) field->WatchAdButton = WatchAdButton;
    if (!field->WeaponChangeButton) field->WeaponChangeButton = ChangeWeaponButton;
  }
}

void InApp_ToolsShow::Update() {
  // These flags are a snapshot for the frame: ShowSet does not touch them, so WeaponsButton can
  // switch sets and still know which one was up before the press.
  CrossCheck = charges(PrefKeys::PurchaseCross) > 0 && shown(CrossTools);
  AcidCheck = charges(PrefKeys::PurchaseAcid) > 0 && shown(AcidTools);
  CutterCheck = charges(PrefKeys::PurchaseCutter) > 0 && shown(CutterTools);
}

void InApp_ToolsShow::WeaponsButton() {
  const int cutter = charges(PrefKeys::PurchaseCutter), cross = charges(PrefKeys::PurchaseCross),
            acid = charges(PrefKeys::PurchaseAcid);
  if (cutter == 0 && cross == 0 && acid == 0) {
    for (const auto* set : {&CutterTools, &CrossTools, &AcidTools}) showAll(*set, false);
    show(hands, false);
    show(ChangeWeaponButton, false);
  }
  // The cutter's single charge is all there is, so the change button goes, while the cutter set
  // itself is still shown below.
  if (acid == 0 && cross == 0 && cutter == 1) show(ChangeWeaponButton, false);
  // The three tests run in turn and each ShowSet hides the other sets, so the last charged one
  // stays: acid 1, cross 2, cutter 0 ends on the cross, unless the cycle step further down
  // replaces it.
  if (acid >= 1) {
    log("0");
    ShowSet(AcidTools);
  }
  if (cross >= 1) {
    log("1");
    ShowSet(CrossTools);
  }
  if (cutter >= 1) {
    log("2");
    ShowSet(CutterTools);
  }
  // From the set shown at the last frame to the next in the cycle cross, cutter, acid.
  if (CrossCheck) {
    log("s");
    ShowSet(CutterTools);
  }
  if (AcidCheck) {
    log("s");
    ShowSet(CrossTools);
  }
  if (CutterCheck) {
    log("s");
    ShowSet(AcidTools);
  }
}

void InApp_ToolsShow::WatchAd_WeaponButton() {
  if (!Vantrel::AdManager::instance) return;
  // The object is asked first, because self may be used only while its object lives. A video
  // completed while the object is inactive grants nothing.
  Vantrel::AdManager::instance->ShowRewardBasedVideo([self = this, go = gameObject()] {
    if (!go->isDestroyed() && go->activeInHierarchy()) self->Oncomplete_fun();
  });
}

void InApp_ToolsShow::Oncomplete_fun() {
  Time::setTimeScale(1.0f);
  startCoroutine(getWeaponAsReward());
}

Routine InApp_ToolsShow::getWeaponAsReward() {
  co_await WaitForSeconds(1.0f);
  Time::setTimeScale(1.0f);
  ShowSet(CutterTools);
  show(WatchAdButton, false);
  // The count is set to 1, not raised by 1. CutterCheck needs both this charge and the shown set,
  // so it turns true at the next Update.
  Prefs::setInt(PrefKeys::PurchaseCutter, 1);
  show(ToolsHintPanel, false);
  Time::setTimeScale(1.0f);
  co_await WaitForSeconds(10.0f);
}

void InApp_ToolsShow::SkipFunction() { show(DescriptionPanel, false); }

void InApp_ToolsShow::SkipToolsHintPanel() {
  Time::setTimeScale(1.0f);
  show(ToolsHintPanel, false);
}
