#pragma once
#include <cstdint>

#include "platform/core/component.h"

namespace bz {
class Animator;
class AudioSource;
class GameObject;
class Image;
class Text;
}  // namespace bz

// The player's health bar. Its fill (0..1) is the health; the progress record keeps an offset
// that carries lost health over to the next level and the next run. Enemies, scare doors and
// deadly places take tenths off, a drink gives one back, and a blow or a trap plays the death
// sequence: overlay, laugh, jump-scare camera, and the retry panel 5 s later. It also keeps the
// day counter and the drink count that gate the health check.
class PlayerHealthScript : public bz::Component {
 public:
  bz::Image* HealthBarImage = nullptr;
  // Shown while the health is below one half; opens the health offer.
  bz::GameObject* HealthOfferButton = nullptr;
  float timeCount = 0.0f;       // seconds since the stored date plus seconds played here
  bz::Text* DaysText = nullptr;
  int32_t previousValue = 1;    // the day gate
  int32_t playerdrink = 0;      // mirror of the preference key "playerdrink"
  float days = 0.0f;
  bool HealthIncreaseADCheck = true;   // the saved offset is still to be added to the bar
  int32_t DrinkCheck = 0;              // drinks taken in this scene
  bz::Animator* DrinkAnim = nullptr;
  bz::GameObject* DiePanel = nullptr;
  bz::GameObject* RetryPanel = nullptr;
  bz::AudioSource* DieSound = nullptr;
  bz::AudioSource* AttackAudio = nullptr;
  bz::AudioSource* Belzoralaoughsound = nullptr;
  bz::AudioSource* Belzoralaoughsound1 = nullptr;
  bz::AudioSource* Hulveklaughsound = nullptr;
  bz::GameObject* belzoracam = nullptr;
  bz::GameObject* hulvekcam = nullptr;
  bz::GameObject* HandsOff = nullptr;

  // The last thing that made a noise (a dropped object, the bell); the enemy runs to it.
  bz::GameObject* NoiseSource = nullptr;

  // Frames counted while Belzora's jump scare is up; its parity picks her laugh.
  static int32_t laughcount;
  // The jump-scare camera of that enemy is to be shown.
  static bool BelzoraBool;
  static bool HulvekBool;

  // The bar's green, yellow and red.
  static constexpr bz::Color kHealthy{0.2f, 0.78f, 0.22f, 1.0f};
  static constexpr bz::Color kHurt{0.95f, 0.8f, 0.12f, 1.0f};
  static constexpr bz::Color kDying{0.85f, 0.1f, 0.07f, 1.0f};
  // The least a level starts with, whatever health was carried over.
  static constexpr float kLeastStartingHealth = 0.1f;

  void Start() override;
  void Update() override;
  void OnTriggerEnter(bz::Collider* other) override;

  void DecreaseHealthFunction();     // one tenth of damage, kept in the progress record
  void EnemyAttackHealthDecrease();  // struck down: the death sequence
  void PlayerDrinkFunction();
  void IncreaseHealththroughAd();
  void HealthUpdateTextFunction();
  void ObjectDownScript(bz::GameObject* rig);
  void LeaderBoardDaySave();
  void LeaderboardPostScoreTest();

  bz::Routine DieTimeDelay();    // overlay for 5 s, then the retry panel
  bz::Routine FlashTimeDelay();  // the overlay flashes out over a few frames

  // True once a death has begun in this scene; a second one (walking into a deadly place
  // again, another trap) finds the player already down and changes nothing.
  bool Dead = false;

 private:
  float fill() const;
  void setFill(float v);
  void deathOverlay();
  int shownDays_ = -1;   // what DaysText shows, so the text is rebuilt only when it changes
  int shownColour_ = -1;
};
