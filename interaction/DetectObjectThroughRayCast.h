#pragma once
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"
#include "platform/core/routine.h"
#include "platform/physics/physics.h"

namespace bz {
class Animator;
class AudioSource;
class BoxCollider;
class Camera;
class Graphic;
class Image;
class ParticleSystem;
class Prefab;
class Text;
}  // namespace bz
class InteractiveObject;

// The interaction ray of one frame: from the camera along its forward direction.
struct InteractionRay {
  bz::Vec3 origin{0, 0, 0};
  bz::Vec3 direction{0, 0, 1};
};
BZ_RECORD_TYPE(InteractionRay)

// The player's interaction component: every frame a ray from the camera decides which context
// buttons and which hint are on screen; the buttons call the operations below. It also holds
// the hand (one carried object and its item code) that the locks, the car, the drink and the
// pistol decide on.
class DetectObjectThroughRayCast : public bz::Component {
 public:
  // Item codes of ValueCheck, by the tag of the item's scene object.
  enum ItemCode : int {
    kNone = 0, kPickable = 1, kOldLockKey = 2, kHandleKey = 3, kCard = 4, kCutter = 5,
    kBattery = 6, kFuelCan = 7, kCarKey = 8, kPistol = 9, kDrink = 10,
  };
  // The code of an item tag ("OldLockKey" -> 2), 0 for any other tag.
  static int itemCodeOf(std::string_view tag);
  static constexpr float kPickUpReach = 2.0f;
  static constexpr float kOpenDistance = 1.25f;

  // The first interaction component to start; cleared when it goes with its scene.
  static DetectObjectThroughRayCast* instance;
  // Set by the wire cutter: shows and fills the 15-second refill gauge.
  static bool BelzoraActiveImage;

  // ---- the ray and the hand
  bz::Camera* cam = nullptr;
  InteractionRay ray;
  bz::RaycastHit hit;
  bz::GameObject* Hand = nullptr;
  bool ObjectInHandCheck = true;
  bool beingCarried = false;
  bool hasPlayer = false;
  bool OpenObjectCheck = false;
  int ValueCheck = 0;  // item code of what is under the ray or in the hand
  bz::GameObject* Door = nullptr;
  InteractiveObject* interactiveObject = nullptr;
  bool RayCastHitEnemyCheck = false;
  // The enemy the ray last rested on (Belzora or Hulvek).
  bz::GameObject* TargetedEnemy = nullptr;
  bz::GameObject* Belzora = nullptr;
  bz::GameObject* Hulvek = nullptr;
  bz::Animator* NewDoorS = nullptr;
  bz::Animator* NewDoorSS = nullptr;

  // ---- context buttons and texts
  bz::GameObject* PickButton = nullptr;
  bz::GameObject* DropButton = nullptr;
  bz::GameObject* DoorOpenButton = nullptr;
  bz::GameObject* DrawOpenButton = nullptr;
  bz::GameObject* WindowEnterButton = nullptr;
  bz::GameObject* WindowOutButton = nullptr;
  bz::GameObject* LockButton = nullptr;
  bz::GameObject* FireButton = nullptr;
  bz::GameObject* DrinkButton = nullptr;
  bz::GameObject* EnterButton = nullptr;
  bz::Text* ObjectName = nullptr;
  bz::Text* WhatINeed = nullptr;
  bz::Text* TextArea = nullptr;
  bz::GameObject* PickObjectLocation = nullptr;
  bz::GameObject* ObjectDropPosition = nullptr;
  bz::GameObject* Player = nullptr;
  bz::Transform* WindowOutPoint = nullptr;
  bz::Transform* WindowEnterPoint = nullptr;
  bz::AudioSource* PickUpSound = nullptr;
  bz::Image* RefillImage = nullptr;
  bz::GameObject* RefillImageParent = nullptr;
  bz::GameObject* Warning_Panel = nullptr;
  bool TextAreaCheck = true;
  bool HandleAttach = false;

  // ---- locks and the final door
  bz::GameObject* FinalDoorOpenButton = nullptr;
  bz::AudioSource* UnlockSound = nullptr;
  bz::GameObject* OldLock = nullptr;
  bz::Prefab* OldLockSpawn = nullptr;
  bz::GameObject* CardLock = nullptr;
  bz::Animator* CardAnimator = nullptr;
  bz::GameObject* InputFieldPanel = nullptr;
  bz::GameObject* FixedHandle = nullptr;
  bz::GameObject* BucketObject = nullptr;
  bz::GameObject* CompleteWire = nullptr;
  bz::GameObject* CutWire = nullptr;
  bz::BoxCollider* WingsCollider = nullptr;
  bz::Animator* CarAnimator = nullptr;
  bool CarFrontCheck = true;
  bz::GameObject* EndFadePanel = nullptr;

  // ---- the car
  bz::GameObject* BatteryFixed = nullptr;
  bz::AudioSource* BatteryandFuelSound = nullptr;
  bz::GameObject* FuelFillPanel = nullptr;
  bz::GameObject* InnerCamera = nullptr;
  bz::GameObject* OutButton = nullptr;
  bz::GameObject* EnterKeyButton = nullptr;
  bz::Graphic* JoystickImage = nullptr;

  // ---- the task panel and the props
  bz::GameObject* TaskPanel = nullptr;
  bz::GameObject* DoorTaskPanel = nullptr;
  bz::GameObject* CarTaskPanel = nullptr;
  bz::GameObject* DoorAdButton = nullptr;
  bz::GameObject* CarAdButton = nullptr;
  bz::GameObject* DoorCardTickImage = nullptr;
  bz::GameObject* DoorPasswordTickImage = nullptr;
  bz::GameObject* DoorKeyTickImage = nullptr;
  bz::GameObject* CarBatteryTickImage = nullptr;
  bz::GameObject* CarFuelTickImage = nullptr;
  bool HintButtonCheck = true;
  bz::GameObject* missionCompletePanel = nullptr;
  bz::AudioSource* BellSound = nullptr;
  bz::AudioSource* ToyHorseSound = nullptr;
  bz::AudioSource* TapSound = nullptr;
  bz::Animator* ToyHorseAnimator = nullptr;
  bz::ParticleSystem* FirstParticle = nullptr;
  bz::ParticleSystem* SecondParticle = nullptr;
  bz::ParticleSystem* ThirdParticle = nullptr;
  bz::ParticleSystem* ForthParticle = nullptr;

  // ---- the pistol
  int Bullets = 6;
  bz::AudioSource* FireSound = nullptr;
  bz::AudioSource* PistoEmptySound = nullptr;
  bz::GameObject* MuzzleFlash = nullptr;
  bz::Prefab* Bullet = nullptr;
  bz::GameObject* BulletSpawnPoint = nullptr;

  // ---- buttons that are not context buttons, bound here like the context buttons
  bz::GameObject* TaskButton = nullptr;            // AdOrHintFunction
  bz::GameObject* FillButton = nullptr;            // FillFuelFunction
  bz::GameObject* MissionCompleteButton = nullptr; // HideMissiion

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnTriggerEnter(bz::Collider* other) override;

  // The hand, windows, drawers.
  void PickObjectFunction();
  void DropObjectFunction();
  void DrawFunction();
  void WindowEnterFunction();
  void WindowOutFunction();
  void HidePanel();
  void Again_True();
  bz::Routine TextTimeDelay();

  // Locks, doors, the final door.
  void LocksFunction();
  void DoorOpenFunction();
  void FinalDoorOpenFunction();
  // Run after each of the three main-door locks opens: shows the final door button.
  void ThreeLockCheck();

  // The car.
  void FillFuelFunction();
  void EnterCarFunction();
  void OutCarFunction();
  void EnterKeyFunction();

  // The task panel.
  void AdOrHintFunction();
  void MainDoorTaskInfoFunction();
  void CarAreaTaskFunction();
  void HideMissiion();
  // The task panel's advertisement buttons: a rewarded video that reveals the section.
  void DoorAdFunction();
  void CarAdFunction();

  // The pistol.
  void FireBulletFunction();

  // The per-frame scan (also called by tests and benchmarks through Update).
  void scan();

 private:
  bz::Routine FinalDoorTimeDelay();
  bz::Routine MuzzleFlashTimeDelay();
  void dispatch(const std::string& tag, float d);
  void bindButtons();
  void emptyHand();
  void findCardAnimator();
  bool escaping_ = false;
};
