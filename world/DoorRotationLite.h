#pragma once
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"

class DoorAudioSourceScript;

enum class SideOfRotation : int { Left = 0, Right = 1 };
enum class PositionOfHinge : int { Left = 0, Right = 1 };
enum class ScaleOfDoor : int { Native3DUnits = 0, Other = 1 };
enum class PositionOfPivot : int { Centered = 0, CorrectlyPositioned = 1 };

// A swinging door: turns about a vertical hinge line between its closed and open yaw, one
// swing per request. Callers check RotationPending before starting Move(); the door itself
// does not refuse overlapping swings.
class DoorRotationLite : public bz::Component {
 public:
  DoorAudioSourceScript* DoorSound = nullptr;
  bool DoorOpenCloseCheck = true;
  float InitialAngle = 0;
  float RotationAngle = 90;
  SideOfRotation RotationSide = SideOfRotation::Left;
  float Speed = 3;
  int TimesMoveable = 0;
  bz::GameObject* hinge = nullptr;
  PositionOfHinge HingePosition = PositionOfHinge::Left;
  ScaleOfDoor DoorScale = ScaleOfDoor::Native3DUnits;
  PositionOfPivot PivotPosition = PositionOfPivot::Centered;
  bz::Quat FinalRot{1, 0, 0, 0};
  bz::Quat InitialRot{1, 0, 0, 0};
  int State = 0;
  int TimesRotated = 0;
  bool RotationPending = false;
  bool VisualizeHinge = false;
  bz::Color HingeColor{1.0f, 0.921569f, 0.0156863f, 1.0f};
  bz::Quat RotationOffset{1, 0, 0, 0};

  void Start() override;
  // The swing. Its first step runs in the frame it is started and sets RotationPending.
  bz::Routine Move();
  // Open or close sound of the player's press, alternating with each press.
  bz::Routine DoorOpenCloseFunction();

  // Rotations equal as the door compares them: the same orientation within 0.999999.
  static bool sameRotation(const bz::Quat& a, const bz::Quat& b);
  // The ease-in/ease-out weight 3u^2 - 2u^3.
  static float weight(float u);
};
