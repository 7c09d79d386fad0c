/*
 * Steps through the tutorial messages one acknowledgement at a time. Start shows message 0 and
 * expects count 1; ShowInstruction hides the acknowledged message and starts a three-second wait,
 * after which ShowNextMsg shows the next one or completes the task.
 */
#include "state/GameTutorial.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/registry.h"
#include "state/GameManager.h"

using namespace bz;

BZ_COMPONENT(GameTutorial) {
  t.field("Instruction", &GameTutorial::Instruction);
  t.field("MsgPanel", &GameTutorial::MsgPanel);
  t.field("nextMsg", &GameTutorial::nextMsg);
  t.field("x", &GameTutorial::x);
  t.op("ShowInstruction", &GameTutorial::ShowInstruction);
  t.op("ShowNextMsg", &GameTutorial::ShowNextMsg);
}

namespace {
void show(GameObject* o, bool on) {
  if (o) o->setActive(on);
}
}  // namespace

void GameTutorial::Start() {
  if (Instruction.empty()) {
    logError("No tutorial messages have been assigned in the inspector !");
    return;
  }
  show(MsgPanel, true);
  show(Instruction[0], true);
  nextMsg = true;
  ++x;
}

void GameTutorial::ShowInstruction(int32_t count) {
  // nextMsg is false during the wait and x holds the next expected count, so repeated or
  // out-of-order presses are ignored.
  if (!nextMsg || count != x) return;
  x = count + 1;
  Time::setTimeScale(1.0f);
  show(MsgPanel, false);
  if (count >= 1 && count <= int32_t(Instruction.size())) show(Instruction[size_t(count - 1)], false);
  nextMsg = false;
  startCoroutine(ShowNextMsg(count));
}

// The parameter hides the member x. With three messages, 1 shows index 1, while 3 equals the size
// and completes the task.
Routine GameTutorial::ShowNextMsg(int32_t x) {
  co_await WaitForSeconds(3.0f);
  if (x == int32_t(Instruction.size())) {
    GameManager::Instance().TaskComplete();
  } else if (x >= 0 && x < int32_t(Instruction.size())) {
    show(MsgPanel, true);
    show(Instruction[size_t(x)], true);
    nextMsg = true;
  }
}
