#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/data/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "state/state_fixture.h"
#include "world/CarMovingScript.h"

using namespace bz;

namespace {

class CarDriveOutTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    useFixtureAssets("world");
    SceneManager::loadBuildList();
  }
  // A car facing world -z (yawed half a turn), as the garage car faces the gate, made of a
  // kinematic body with a solid box child like the house's car.
  CarMovingScript* makeCar() {
    GameObject* car = World::get().createObject("Car");
    car->transform().setEulerAngles(Vec3(0, 180, 0));
    auto* rb = car->addComponent<Rigidbody>();
    rb->isKinematic = true;
    rb->useGravity = false;
    GameObject* body = World::get().createObject("Body");
    body->transform().setParent(&car->transform(), false);
    body->transform().setLocalPosition(Vec3(0, 0.6f, 0));
    body->addComponent<BoxCollider>()->size = Vec3(1.8f, 0.7f, 4.2f);
    GameObject* wheel = World::get().createObject("Wheel");
    wheel->transform().setParent(&car->transform(), false);
    wheel->transform().setLocalPosition(Vec3(0.9f, 0.3f, 1.3f));
    wheel->addComponent<BoxCollider>()->size = Vec3(0.3f, 0.6f, 0.6f);
    fade_ = World::get().createObject("EndFadePanel");
    fade_->setActive(false);
    auto* c = car->addComponent<CarMovingScript>();
    c->EndFadePanel = fade_;
    return c;
  }
  // The "End" volume where the grounds end, `dist` ahead of a car at the origin.
  void makeEnd(float dist, bool trigger = true) {
    GameObject* end = World::get().createObject("End");
    end->tag = "End";
    end->transform().setPosition(Vec3(0, 1, -dist));
    auto* box = end->addComponent<BoxCollider>();
    box->size = Vec3(30, 2, 1);
    box->isTrigger = trigger;
  }
  GameObject* fade_ = nullptr;
};

TEST_F(CarDriveOutTest, ParkedCarStaysAndAStartedOneMovesAFixedStepEveryFrameWhateverTheFrameTime) {
  CarMovingScript* car = makeCar();
  frames(30);
  EXPECT_NEAR(glm::length(car->transform()->position()), 0.0f, 1e-6f);

  struct Case { float dt; };
  for (Case k : {Case{1.0f / 60.0f}, Case{1.0f / 30.0f}, Case{1.0f / 20.0f}}) {
    car->transform()->setPosition(Vec3(0));
    car->z = 0.035f;
    frames(60, k.dt);
    const Vec3 p = car->transform()->position();
    // Along the car's own forward, which faces world -z here.
    EXPECT_NEAR(p.z, -60 * 0.035f, 1e-4f) << k.dt;
    EXPECT_NEAR(p.x, 0.0f, 1e-4f) << k.dt;
    car->z = 0.0f;
  }
}

TEST_F(CarDriveOutTest, AHeldGameHoldsTheCarSoItCannotPassTheEndUnseen) {
  CarMovingScript* car = makeCar();
  makeEnd(3.0f);
  frames(2);
  car->z = 0.035f;
  Time::setTimeScale(0.0f);   // paused, or a panel that holds the game
  frames(300);
  EXPECT_NEAR(car->transform()->position().z, 0.0f, 1e-6f);
  EXPECT_FALSE(fade_->activeSelf());
  Time::setTimeScale(1.0f);
  for (int i = 0; i < 300 && !fade_->activeSelf(); ++i) frames(1);
  EXPECT_TRUE(fade_->activeSelf()) << "met the end once the game went on";
  EXPECT_GT(car->transform()->position().z, -4.0f) << "stopped at the end, not beyond it";
}

// A trigger volume at the gate, or a solid stop the body runs into: the same finish.
class CarReachesEndTest : public CarDriveOutTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CarReachesEndTest, FadesStopsTheForwardStepSavesAndLoadsTheEndingTwoSecondsLater) {
  SaveData::Instance = std::make_unique<SaveData>();
  SaveData::Instance->CarEndTrue = false;
  SaveData::Instance->ModeSelected = true;   // what starting the car leaves
  SaveLoad::SaveProgress();
  CarMovingScript* car = makeCar();
  makeEnd(6.0f, GetParam());
  frames(2);
  car->z = 0.035f;
  car->x = 0.01f;   // a sideways drift the scene may give: the end does not clear it

  int n = 0;
  while (!fade_->activeSelf() && n < 600) { frames(1); ++n; }
  ASSERT_TRUE(fade_->activeSelf()) << "never reached the end";
  EXPECT_EQ(car->z, 0.0f);
  EXPECT_EQ(car->x, 0.01f);
  reload();
  EXPECT_TRUE(SaveData::Instance->CarEndTrue);
  EXPECT_FALSE(SaveData::Instance->ModeSelected);

  const Vec3 stopped = car->transform()->position();
  frames(60);
  const Vec3 later = car->transform()->position();
  EXPECT_NEAR(later.z, stopped.z, 1e-5f);               // no more forward travel
  EXPECT_NEAR(std::abs(later.x - stopped.x), 0.6f, 1e-3f);   // still drifting sideways
  EXPECT_FALSE(SceneManager::loadPending());
  EXPECT_NE(SceneManager::activeSceneName(), "modeling_house");

  frames(55);   // 1.92 s after the contact
  EXPECT_FALSE(SceneManager::loadPending());
  frames(10);
  EXPECT_TRUE(SceneManager::loadPending() || SceneManager::activeSceneName() == "modeling_house");
  // The file is read on a worker thread: give it real time.
  for (int i = 0; i < 300 && SceneManager::activeSceneName() != "modeling_house"; ++i) {
    frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(SceneManager::activeSceneName(), "modeling_house");
  EXPECT_NE(World::get().findByPath("EndingMarker"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(EndVolume, CarReachesEndTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Trigger" : "Solid"; });

}  // namespace
