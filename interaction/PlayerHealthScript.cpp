/*
 * Keeps the player's health bar, the day count and the ways of dying, drinking and regaining
 * health. The bar's fill amount is the live health, while HealthIncreaseAd in the save data is an
 * offset that carries over: Start fills the bar and Update applies the offset once, then watches
 * for an empty bar. Deaths and drinks also change the stored playerdrink number, which shifts the
 * day gate in Update.
 */
#include "interaction/PlayerHealthScript.h"

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "enemies/EnemyScript.h"
#include "interaction/DetectObjectThroughRayCast.h"
#include "platform/anim/animator.h"
#include "platform/app/app.h"
#include "platform/app/prefs.h"
#include "platform/audio/audio.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/core/registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/ui.h"
#include "state/Counnter.h"
#include "state/GameManager.h"
#include "state/PrefKeys.h"
#include "state/SaveData.h"
#include "state/SaveLoad.h"

using namespace bz;

// Despite its name this counts frames, not laughs: Update raises it on every frame while
// BelzoraBool is set. Being static, it and the two flags outlive a single component, so a later
// level goes on from the old count.
int32_t PlayerHealthScript::laughcount = 0;
bool PlayerHealthScript::BelzoraBool = false;
bool PlayerHealthScript::HulvekBool = false;

BZ_COMPONENT(PlayerHealthScript) {
  t.field("HealthBarImage", &PlayerHealthScript::HealthBarImage);
  t.field("HealthOfferButton", &PlayerHealthScript::HealthOfferButton);
  t.field("timeCount", &PlayerHealthScript::timeCount);
  t.field("DaysText", &PlayerHealthScript::DaysText);
  t.field("previousValue", &PlayerHealthScript::previousValue);
  t.field("playerdrink", &PlayerHealthScript::playerdrink);
  t.field("days", &PlayerHealthScript::days);
  t.field("HealthIncreaseADCheck", &PlayerHealthScript::HealthIncreaseADCheck);
  t.field("DrinkCheck", &PlayerHealthScript::DrinkCheck);
  t.field("DrinkAnim", &PlayerHealthScript::DrinkAnim);
  t.field("DiePanel", &PlayerHealthScript::DiePanel);
  t.field("RetryPanel", &PlayerHealthScript::RetryPanel);
  t.field("DieSound", &PlayerHealthScript::DieSound);
  t.field("AttackAudio", &PlayerHealthScript::AttackAudio);
  t.field("Belzoralaoughsound", &PlayerHealthScript::Belzoralaoughsound);
  t.field("Belzoralaoughsound1", &PlayerHealthScript::Belzoralaoughsound1);
  t.field("Hulveklaughsound", &PlayerHealthScript::Hulveklaughsound);
  t.field("belzoracam", &PlayerHealthScript::belzoracam);
  t.field("hulvekcam", &PlayerHealthScript::hulvekcam);
  t.field("HandsOff", &PlayerHealthScript::HandsOff);
  t.field("NoiseSource", &PlayerHealthScript::NoiseSource);
  t.field("Dead", &PlayerHealthScript::Dead);
  t.op("DecreaseHealthFunction", &PlayerHealthScript::DecreaseHealthFunction);
  t.op("EnemyAttackHealthDecrease", &PlayerHealthScript::EnemyAttackHealthDecrease);
  t.op("PlayerDrinkFunction", &PlayerHealthScript::PlayerDrinkFunction);
  t.op("IncreaseHealththroughAd", &PlayerHealthScript::IncreaseHealththroughAd);
  t.op("HealthUpdateTextFunction", &PlayerHealthScript::HealthUpdateTextFunction);
  t.op("ObjectDownScript", &PlayerHealthScript::ObjectDownScript);
  t.op("LeaderBoardDaySave", &PlayerHealthScript::LeaderBoardDaySave);
  t.op("LeaderboardPostScoreTest", &PlayerHealthScript::LeaderboardPostScoreTest);
  t.op("DieTimeDelay", &PlayerHealthScript::DieTimeDelay);
  t.op("FlashTimeDelay", &PlayerHealthScript::FlashTimeDelay);
}

namespace {

void show(GameObject* o, bool on) {
  if (o) o->setActive(on);
}

void play(AudioSource* a) {
  if (a) a->play();
}

// The constructor of the object below registers the section during static initialisation. The
// lambda needs no component because it reads static members only.
struct HealthDump {
  HealthDump() {
    DumpSections::add("health", [] {
      nlohmann::json j;
      j["laughcount"] = PlayerHealthScript::laughcount;
      j["BelzoraBool"] = PlayerHealthScript::BelzoraBool;
      j["HulvekBool"] = PlayerHealthScript::HulvekBool;
      return j;
    });
  }
} healthDump;

}  // namespace

// Without a bar the health reads as 0, which the loss check in Update takes as lost.
float PlayerHealthScript::fill() const { return HealthBarImage ? HealthBarImage->fillAmount() : 0.0f; }

void PlayerHealthScript::setFill(float v) {
  if (HealthBarImage) HealthBarImage->setFillAmount(v);
}

void PlayerHealthScript::Start() {
  SaveData::Instance = std::make_unique<SaveData>();
  SaveLoad::LoadProgress();
  if (!HealthBarImage) logError(gameObject()->path() + ": PlayerHealthScript has no HealthBarImage");
  HealthIncreaseADCheck = true;
  setFill(1.0f);
  // Added to the value timeCount already has; Update treats the sum as seconds.
  timeCount += Counnter::secondsSinceStamp(PrefKeys::lastsavedate1);
  playerdrink = Prefs::getInt(PrefKeys::playerdrink, PrefKeys::playerdrinkAbsent);
}

void PlayerHealthScript::Update() {
  // The store is read from memory; nothing here writes it.
  playerdrink = Prefs::getInt(PrefKeys::playerdrink, PrefKeys::playerdrinkAbsent);
  timeCount += Time::deltaTime();

  if (timeCount > 0.0f) {
    // Whole days only: 200000 s gives 3333 minutes, 55 hours and then 2 days.
    days = std::floor(std::floor(std::floor(timeCount / 60.0f) / 60.0f) / 24.0f);
    // With 2 days, previousValue 0 and playerdrink 1 the gate is at 1, so previousValue becomes 2.
    // On the next frame the gate is at 3 and the other branch runs. A death lowers playerdrink and
    // can bring the gate into play again for one frame.
    if (days >= float(previousValue + playerdrink)) {
      // The gate catches up in one frame. Stepping it by one a frame, as it once did, held the
      // offset and the loss check back for hours when no date had been stored (hundreds of
      // thousands of days since year 1).
      previousValue = int32_t(days) - playerdrink + 1;
    } else {
      // Start sets this flag, and it is used up here once. The loss check sits in the else branch,
      // so it first runs a frame later, on a bar that already includes the offset. An offset of
      // -0.3 turns a full bar into 0.7.
      if (HealthIncreaseADCheck) {
        if (SaveData::Instance) {
          // The carried offset never starts a level with an empty bar: after a death the offset
          // is -1 or less, and a retry that is lost on its first frame could never be played.
          // The stored offset is left as it is.
          const float before = fill();
          float start = before + SaveData::Instance->HealthIncreaseAd;
          if (before > kLeastStartingHealth && start < kLeastStartingHealth) start = kLeastStartingHealth;
          setFill(start);
        }
        HealthIncreaseADCheck = false;
      } else if (fill() <= 0.0f) {
        // Once lost the session refuses the call and logs it, so it is made once.
        GameManager& session = GameManager::Instance();
        if (session.GameStatus != "Loose") session.GameLoose(0);
      }
      const int shown = int(days);
      // The text is rebuilt only when the whole day changes; day 2 reads "Days : 02".
      if (DaysText && shown != shownDays_) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "Days : %02d", shown);
        DaysText->text = buf;
        shownDays_ = shown;
      }
    }
  }

  const float f = fill();
  // The lower limits belong to the better band: 0.5 is still healthy, 0.3 still hurt, and 0.29 is
  // dying.
  const int band = f >= 0.5f ? 0 : f >= 0.3f ? 1 : 2;
  if (HealthBarImage && band != shownColour_) {
    HealthBarImage->color = band == 0 ? kHealthy : band == 1 ? kHurt : kDying;
    shownColour_ = band;
  }
  show(HealthOfferButton, f < 0.5f);

  if (HulvekBool) show(hulvekcam, true);
  if (BelzoraBool) {
    ++laughcount;
    show(belzoracam, true);
  }
}

// Takes the same 0.1 from the live bar and from the saved offset, so the loss is felt again at the
// next start. Two calls from an offset of 0 leave -0.2.
void PlayerHealthScript::DecreaseHealthFunction() {
  if (SaveData::Instance) {
    SaveData::Instance->HealthIncreaseAd -= 0.1f;
    SaveLoad::SaveProgress();
  }
  setFill(fill() - 0.1f);
}

void PlayerHealthScript::deathOverlay() {
  show(DiePanel, true);
  play(DieSound);
  // Update reads playerdrink back from the store each frame, so a change that is not written there
  // would be lost.
  --playerdrink;
  Prefs::setInt(PrefKeys::playerdrink, playerdrink);
}

void PlayerHealthScript::EnemyAttackHealthDecrease() {
  // Further attacks during the delay before the retry panel would otherwise lower playerdrink
  // again.
  if (Dead) return;
  Dead = true;
  play(AttackAudio);
  DetectObjectThroughRayCast* ray = DetectObjectThroughRayCast::instance;
  GameObject* target = ray ? ray->TargetedEnemy : nullptr;
  // The null test is needed: with no target and no Hulvek set, two null pointers would compare
  // equal and pass for a hit.
  if (target && target == ray->Hulvek) {
    HulvekBool = true;
    play(Hulveklaughsound);
  }
  if (target && target == ray->Belzora) {
    BelzoraBool = true;
    // The parity of the frame count picks the laugh: 0 plays Belzoralaoughsound, 7 plays
    // Belzoralaoughsound1.
    play(laughcount % 2 != 0 ? Belzoralaoughsound1 : Belzoralaoughsound);
  }
  play(DieSound);
  show(DiePanel, true);
  play(DieSound);   // heard from its start again
  --playerdrink;
  Prefs::setInt(PrefKeys::playerdrink, playerdrink);
  show(HandsOff, false);
  startCoroutine(DieTimeDelay());
}

Routine PlayerHealthScript::DieTimeDelay() {
  co_await WaitForSeconds(5.0f);
  show(DiePanel, false);
  if (Belzoralaoughsound1) Belzoralaoughsound1->stop();
  show(RetryPanel, true);
  // Clearing both flags stops Update from switching the enemy cameras on again and from counting
  // further.
  BelzoraBool = false;
  HulvekBool = false;
}

// Fades the panel's image by 0.1 a frame, which from 0.7 takes about eight frames. The alpha is
// then put back to 0.7, ready for the next flash, and the panel is hidden. Without an image the
// loop is skipped and the panel goes at once.
Routine PlayerHealthScript::FlashTimeDelay() {
  Image* overlay = DiePanel ? DiePanel->getComponent<Image>() : nullptr;
  while (overlay) {
    overlay->color.a -= 0.1f;
    if (overlay->color.a < 0.0f) break;
    co_await NextFrame{};
  }
  if (overlay) overlay->color.a = 0.7f;
  show(DiePanel, false);
  if (Belzoralaoughsound1) Belzoralaoughsound1->stop();
}

void PlayerHealthScript::OnTriggerEnter(Collider* other) {
  if (!other) return;
  if (other->compareTag("Die")) {
    if (Dead) return;
    Dead = true;
    if (SaveData::Instance && SaveData::Instance->Modes != "Practice")
      if (EnemyScript* enemy = findObjectOfType<EnemyScript>()) {
        enemy->StandCheck = true;
        enemy->StandTimeDelayCheck = false;
      }
    // Ten steps of 0.1 empty even a full bar, and they lower the saved offset by 1 in all, for
    // example from 0 to -1.
    for (int i = 0; i < 10; ++i) DecreaseHealthFunction();
    deathOverlay();
    startCoroutine(DieTimeDelay());
  } else if (other->compareTag("TrapHurt")) {
    // The trap is removed so that it hurts only once. Dead stays unset and the bar is not lowered:
    // this is a flash of the panel, not a death.
    destroy(other->gameObject());
    deathOverlay();
    startCoroutine(FlashTimeDelay());
  }
}

void PlayerHealthScript::PlayerDrinkFunction() {
  // DrinkCheck goes up at the end of the first drink, so later calls stop here. A drink taken with
  // a full bar counts as well, though it changes neither health nor playerdrink.
  if (DrinkCheck > 0) return;
  // The level's own drink when none is set in the scene (each level brings its own).
  if (!DrinkAnim || DrinkAnim->gameObject()->isDestroyed())
    if (GameObject* drink = GameObject::findWithTag("Drink")) DrinkAnim = drink->getComponent<Animator>();
  if (DrinkAnim) DrinkAnim->setBool("Drink", true);
  if (fill() < 1.0f) {
    // Only the live bar rises; the saved offset is not touched, so the gain does not carry over to
    // the next start.
    setFill(fill() + 0.1f);
    ++playerdrink;
    Prefs::setInt(PrefKeys::playerdrink, playerdrink);
  }
  ++DrinkCheck;
}

void PlayerHealthScript::IncreaseHealththroughAd() {
  // Once the offset has reached 1 nothing more is added. Below that, each call gives 0.01 to both
  // the saved offset and the live bar.
  if (!SaveData::Instance || SaveData::Instance->HealthIncreaseAd >= 1.0f) return;
  SaveData::Instance->HealthIncreaseAd += 0.01f;
  SaveLoad::SaveProgress();
  setFill(fill() + 0.01f);
}

void PlayerHealthScript::HealthUpdateTextFunction() {
  // Adds the whole offset to the current fill, so every call applies it once more.
  if (SaveData::Instance) setFill(fill() + SaveData::Instance->HealthIncreaseAd);
}

void PlayerHealthScript::ObjectDownScript(GameObject* rig) {
  // A body that is no longer kinematic is moved by the physics, so the object can fall.
  if (Rigidbody* body = rig ? rig->getComponent<Rigidbody>() : nullptr) body->isKinematic = false;
}

void PlayerHealthScript::LeaderBoardDaySave() {}

void PlayerHealthScript::LeaderboardPostScoreTest() {}
