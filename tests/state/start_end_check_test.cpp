/*
 * Checks which of the house scene's two sequences StartandEndCheck shows for a saved record.
 * scene() builds the check switched off with every object set against expectation, the record is
 * saved, and switching the check on makes it read the file and act within a frame. shown() then
 * lists what is active.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/audio/audio.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "state/StartandEndCheck.h"
#include "state_fixture.h"

using namespace bz;

namespace {

class StartEndCheckTest : public StateTest {
 protected:
  // The house scene's two sequences, each object in the opposite of what is expected of it,
  // so that every switch the check makes shows.
  StartandEndCheck* scene(bool startSequenceWanted) {
    // Off before the component is added, so that it does not wake until its slots are filled and
    // the test switches it on.
    GameObject* o = World::get().createObject("Check");
    o->setActive(false);
    auto* c = o->addComponent<StartandEndCheck>();
    // Both arrays run in the same order, and the indices used below count on it.
    GameObject** slots[] = {&c->StartThings, &c->EndThings, &c->EndCamera, &c->StartDoor, &c->EndDoor,
                            &c->CarENDGame, &c->PlayerEndGame, &c->SkipButton, &c->EndSiund, &c->Loading};
    const char* names[] = {"StartThings", "EndThings", "EndCamera", "StartDoor", "EndDoor",
                           "CarENDGame", "PlayerEndGame", "SkipButton", "EndSiund", "Loading"};
    for (size_t i = 0; i < std::size(slots); ++i) {
      *slots[i] = World::get().createObject(names[i]);
      // StartThings, StartDoor, SkipButton and EndSiund. When the start sequence is wanted these
      // begin hidden and the others showing; when the end is wanted, the other way round.
      const bool startSide = i == 0 || i == 3 || i == 7 || i == 8;
      (*slots[i])->setActive(startSide != startSequenceWanted);
    }
    // Loading is the exception to the reversed start: it begins hidden in both cases.
    c->Loading->setActive(false);
    objects_ = c;
    return c;
  }
  // The active names in a fixed order with spaces between, so one string comparison covers all ten
  // objects. The expected strings must follow this order.
  std::string shown() const {
    std::string s;
    for (GameObject* o : {objects_->StartThings, objects_->EndThings, objects_->EndCamera, objects_->StartDoor,
                          objects_->EndDoor, objects_->CarENDGame, objects_->PlayerEndGame, objects_->SkipButton,
                          objects_->EndSiund, objects_->Loading})
      if (o->activeSelf()) s += (s.empty() ? "" : " ") + o->name;
    return s;
  }
  // Set by scene(), which has to run before shown() and again after the world is cleared.
  StartandEndCheck* objects_ = nullptr;
};

TEST_F(StartEndCheckTest, RunStateChoosesTheSequenceAndTheEndingAndSoundFollowsTheRecord) {
  struct Case {
    bool modeSelected, carEnd, sound;
    const char* shown;
  };
  // In the start rows both endings stay on as scene() left them, whatever CarEndTrue says. In the
  // end rows it chooses: true leaves CarENDGame, false PlayerEndGame.
  const Case cases[] = {
      // The start sequence leaves the two endings as they are (they live under EndThings).
      {true, true, true, "StartThings StartDoor CarENDGame PlayerEndGame SkipButton EndSiund"},
      {true, false, false, "StartThings StartDoor CarENDGame PlayerEndGame SkipButton EndSiund"},
      {false, true, true, "EndThings EndCamera EndDoor CarENDGame"},
      {false, false, false, "EndThings EndCamera EndDoor PlayerEndGame"},
  };
  for (const Case& k : cases) {
    // Removes the objects of the row before, so their check cannot act on this one.
    World::get().clearAll();
    SaveData::Instance = std::make_unique<SaveData>();
    SaveData::Instance->ModeSelected = k.modeSelected;
    SaveData::Instance->CarEndTrue = k.carEnd;
    SaveData::Instance->SoundCheck = k.sound;
    SaveLoad::SaveProgress();
    SaveData::Instance.reset();   // the check reads the file, not what is in memory
    StartandEndCheck* c = scene(k.modeSelected);
    if (!k.modeSelected) {
      // The end sequence leaves EndSiund as the scene has it.
      c->EndSiund->setActive(false);
    }
    // Stopped on purpose, so that the 1.0 expected right after waking, before any frame, must come
    // from the check.
    Time::setTimeScale(0.0f);
    c->gameObject()->setActive(true);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f) << "set when it wakes";
    frames(1);
    EXPECT_EQ(shown(), k.shown) << k.modeSelected << k.carEnd;
    EXPECT_FLOAT_EQ(AudioSource::masterVolume(), k.sound ? 1.0f : 0.0f);
  }
}

TEST_F(StartEndCheckTest, NagivateToMarksTheRunInProgress) {
  StartandEndCheck* c = scene(true);
  c->gameObject()->setActive(true);
  frames(1);
  // Makes sure the flag starts as true, so the false found below is the work of NagivateTo.
  ASSERT_TRUE(SaveData::Instance->ModeSelected);
  c->NagivateTo();
  // Read back from the file, so the change has to be saved and not just made in memory.
  reload();
  EXPECT_FALSE(SaveData::Instance->ModeSelected);
}

}  // namespace
