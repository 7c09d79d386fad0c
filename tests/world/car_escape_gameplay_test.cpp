#include <gtest/gtest.h>

#include <cmath>

#include "platform/anim/animator.h"
#include "platform/data/scene_manager.h"
#include "platform/core/world.h"
#include "platform/ui/ui.h"
#include "state/state_fixture.h"
#include "world/CarMovingScript.h"

using namespace bz;

namespace {

// The shipped game-play scene, from the moment the car key has started the car.
class CarEscapeGamePlayTest : public StateTest {
 protected:
  static GameObject* obj(const std::string& path) { return World::get().findByPath(path); }
  static float leafYaw(const char* hinge) {
    const Vec3 e = obj(std::string("House/Yard/Gate/") + hinge)->transform().localEulerAngles();
    return e.y;
  }
};

TEST_F(CarEscapeGamePlayTest, StartedCarDrivesOutThroughTheGateItOpensAndTheScreenFadesToTheEnding) {
  ASSERT_TRUE(SceneManager::loadSceneImmediate("GamePlay"));
  frames(2);
  GameObject* carObj = obj("House/Yard/Garage/Car");
  ASSERT_NE(carObj, nullptr);
  auto* car = carObj->getComponent<CarMovingScript>();
  ASSERT_NE(car, nullptr);
  GameObject* fade = obj("House/Yard/Garage/Car/EndFadePanel");
  ASSERT_EQ(car->EndFadePanel, fade);
  EXPECT_FALSE(fade->activeSelf());
  EXPECT_NEAR(leafYaw("HingeL"), 0.0f, 0.5f) << "the gate is shut while the car is parked";

  // Parked: nothing moves.
  const Vec3 parked = carObj->transform().position();
  frames(60);
  EXPECT_NEAR(glm::length(carObj->transform().position() - parked), 0.0f, 1e-5f);

  car->z = 0.035f;   // what the car key does
  const float gateZ = obj("House/Yard/Gate")->transform().position().z;
  float openWhenNear = -1;
  int n = 0;
  for (; n < 60 * 30 && !fade->activeSelf(); ++n) {
    frames(1);
    // The bonnet 2.1 m ahead of the car's middle: how open are the leaves as it meets the gate line?
    if (openWhenNear < 0 && carObj->transform().position().z - 2.1f <= gateZ + 2.0f)
      openWhenNear = std::fabs(leafYaw("HingeL"));
  }
  ASSERT_TRUE(fade->activeSelf()) << "never reached the end of the grounds";
  EXPECT_GE(openWhenNear, 85.0f) << "the leaves stand open before the car reaches them";
  EXPECT_NEAR(carObj->transform().position().x, parked.x, 1e-3f) << "straight out through the gate";
  EXPECT_LT(carObj->transform().position().z - 2.1f, gateZ) << "its bonnet is out past the gate";
  EXPECT_FLOAT_EQ(car->z, 0.0f);
  // 0.035 a frame from the garage to the end volume past the gate.
  EXPECT_NEAR(n * 0.035f, parked.z - carObj->transform().position().z, 0.05f);
  reload();
  EXPECT_TRUE(SaveData::Instance->CarEndTrue);
  EXPECT_FALSE(SaveData::Instance->ModeSelected);
  frames(110);
  EXPECT_FALSE(SceneManager::loadPending());
  frames(15);
  EXPECT_TRUE(SceneManager::loadPending() || SceneManager::activeSceneName() == "modeling_house");
}

}  // namespace
