#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/component.h"

// Tutorial messages shown one after another; acknowledging the last one completes one
// objective of the level.
class GameTutorial : public bz::Component {
 public:
  std::vector<bz::GameObject*> Instruction;
  bz::GameObject* MsgPanel = nullptr;
  bool nextMsg = false;
  int32_t x = 0;

  void Start() override;
  void ShowInstruction(int32_t count);
  bz::Routine ShowNextMsg(int32_t x);
};
