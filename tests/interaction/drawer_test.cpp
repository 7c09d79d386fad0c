/*
 * Checks objects that open and close, used by the touch button, by direct call or by the keyboard
 * through the crosshair, and the door events that play a scare. A drawer tweens between a closed
 * and an open pose, and every use flips its direction. Tests build the object, let a frame run so
 * its tween arguments are prepared, then sample the pose partway and after the animation time.
 */
#include <gtest/gtest.h>

#include "interaction/InteractiveObject.h"
#include "interaction/Interactor.h"
#include "interaction/ReticleController.h"
#include "interaction_fixture.h"
#include "platform/input/input.h"
#include "world/helloscript.h"

using namespace bz;

namespace {

class DrawerTest : public InteractionTest {
 protected:
  // A drawer 0.9 up a chest standing 0.8 ahead of the player (1.2 origin to origin); its
  // collider reaches up to eye height.
  InteractiveObject* drawer(MovementType type, Vec3 open) {
    GameObject* chest = make("Chest");
    chest->transform().setPosition(Vec3(0, 0, 0.8f));
    GameObject* o = make("Drawer", true, chest);
    o->transform().setLocalPosition(Vec3(0, 0.9f, 0));
    o->tag = "Draw";
    auto* c = o->addComponent<BoxCollider>();
    // World height is 0.9 + 0.7 = 1.6, level with the camera, so a level ray hits the box. Its
    // near face is at 0.8 - 0.2 = 0.6 ahead.
    c->center = Vec3(0, 0.7f, 0);
    c->size = Vec3(0.8f, 0.3f, 0.4f);
    auto* io = o->addComponent<InteractiveObject>();
    io->movementType = type;
    io->openPosition = open;
    // The same two fields hold local positions for a slide and Euler angles for a rotation, so the
    // closed value of a slide must repeat the drawer's resting place, while a lid closes at zero
    // angles.
    io->closedPosition = type == MovementType::Slide ? Vec3(0, 0.9f, 0) : Vec3(0, 0, 0);
    io->animationTime = 0.5f;
    return io;
  }
  static void keyFrame(const char* key) {
    // Starts a new input frame before each change, so press and release each get a world frame of
    // their own and the press is seen once.
    Input::beginFrame();
    Input::keyDown(key);
    World::get().frame(1.0f / 60.0f);
    Input::beginFrame();
    Input::keyUp(key);
    World::get().frame(1.0f / 60.0f);
  }
};

TEST_F(DrawerTest, SlidesOutAndBackInOverItsTime) {
  InteractiveObject* io = drawer(MovementType::Slide, Vec3(0, 0.9f, 0.35f));
  frames(1);
  EXPECT_EQ(io->aSource, nullptr);
  // A missing argument turns into Vec3(-1), which fails the comparison instead of dereferencing
  // null.
  EXPECT_EQ(Tween::arg<Vec3>(io->tweenArgs, "position") ? *Tween::arg<Vec3>(io->tweenArgs, "position") : Vec3(-1), io->openPosition);
  ASSERT_TRUE(shown(d->DrawOpenButton));
  ASSERT_EQ(d->interactiveObject, io);
  d->DrawFunction();
  EXPECT_TRUE(io->isOpen);
  frames(15);
  const float half = io->transform()->localPosition().z;
  // Fifteen frames end inside the 0.5 animation time. Only the bounds are checked, so the easing
  // curve may change without breaking this.
  EXPECT_GT(half, 0.0f);
  EXPECT_LT(half, 0.35f);
  frames(20);
  EXPECT_NEAR(io->transform()->localPosition().z, 0.35f, 1e-5f);
  d->DrawFunction();
  frames(40);
  EXPECT_FALSE(io->isOpen);
  EXPECT_NEAR(io->transform()->localPosition().z, 0.0f, 1e-5f);
}

TEST_F(DrawerTest, ASecondUseMidwayTurnsBack) {
  InteractiveObject* io = drawer(MovementType::Slide, Vec3(0, 0.9f, 0.35f));
  frames(1);
  io->PerformAction();
  frames(6);
  const float reached = io->transform()->localPosition().z;
  ASSERT_GT(reached, 0.0f);
  io->PerformAction();
  frames(3);
  // Three frames are enough to see the direction change; had the first movement been left to
  // finish, the drawer would be further out than before.
  EXPECT_LT(io->transform()->localPosition().z, reached);
  frames(40);
  EXPECT_NEAR(io->transform()->localPosition().z, 0.0f, 1e-5f);
}

TEST_F(DrawerTest, LidTurnsToItsOpenAngles) {
  InteractiveObject* io = drawer(MovementType::Rotate, Vec3(-80, 0, 0));
  auto* creak = io->gameObject()->addComponent<AudioSource>();   // its own sound, taken at start
  creak->clip = Assets::find<AudioClip>("door_creak_open");
  frames(1);
  ASSERT_EQ(io->aSource, creak);
  io->PerformAction();
  EXPECT_TRUE(creak->isPlaying());
  frames(40);
  // Angles are read back in the range 0 to 360, so -80 appears as 280.
  EXPECT_NEAR(io->transform()->localEulerAngles().x, 280.0f, 0.1f);
  EXPECT_NEAR(io->transform()->localPosition().z, 0.0f, 1e-5f);   // turns, does not move
  EXPECT_NEAR(io->transform()->localPosition().y, 0.9f, 1e-5f);
}

TEST_F(DrawerTest, KeyboardUserOpensWhatTheCrosshairMarks) {
  GameObject* reticle = make("Reticle");
  make("DefaultIcon", true, reticle);
  make("InteractIcon", false, reticle);   // hidden when the scene starts
  auto* rc = reticle->addComponent<ReticleController>();
  camObj->tag = "MainCamera";
  auto* user = camObj->addComponent<Interactor>();
  user->interactRange = 1.5f;
  InteractiveObject* io = drawer(MovementType::Slide, Vec3(0, 0.9f, 0.35f));
  frames(2);
  // The icons are not assigned by the test, so the controller has to find its children itself,
  // including the inactive one.
  ASSERT_NE(rc->interactIcon, nullptr);
  EXPECT_EQ(user->interactiveObject, io);
  EXPECT_TRUE(shown(rc->interactIcon));
  EXPECT_FALSE(shown(rc->defaultIcon));
  keyFrame("e");
  EXPECT_TRUE(io->isOpen);
  lookAway();
  frames(1);
  EXPECT_EQ(user->interactiveObject, nullptr);
  EXPECT_FALSE(shown(rc->interactIcon));
  EXPECT_TRUE(shown(rc->defaultIcon));
  keyFrame("e");
  // Had the old target been kept, this second press would have closed the drawer.
  EXPECT_TRUE(io->isOpen);   // nothing to use
  // Out of its range the drawer is not marked.
  lookAhead();
  // The near face is at least 0.6 away, and opening moves the drawer further off, so 0.5 falls
  // short where 1.5 reached.
  user->interactRange = 0.5f;
  frames(1);
  EXPECT_EQ(user->interactiveObject, nullptr);
}

TEST_F(DrawerTest, ScareDoorEventsScreamReleaseTheSkeletonAndSettle) {
  struct Row { const char* play; const char* stop; const char* doorBool; };
  // Both doors follow the same script and differ only in the function names and the animator flag
  // they clear.
  for (Row r : {Row{"SoundPlayFunction", "SoundStopFunction", "NewDoor"},
                Row{"SecondDoorOpenFunction", "SecondDoorCloseFunction", "NewDoorSS"}}) {
    SCOPED_TRACE(r.play);
    GameObject* door = make("ScareDoor");
    auto* hs = door->addComponent<helloscript>();
    hs->DoorSAnimation = door->addComponent<Animator>();
    hs->SkeletonAnim = make("Skeleton", true, door)->addComponent<Animator>();
    hs->audioSource = sound("Scream");
    // Raised first, so that finding it false later proves the event cleared it.
    hs->DoorSAnimation->setBool(r.doorBool, true);
    frames(1);
    hs->call(r.play);
    EXPECT_TRUE(hs->audioSource->isPlaying());
    EXPECT_FALSE(hs->DoorSAnimation->getBool(r.doorBool));
    EXPECT_TRUE(hs->SkeletonAnim->getBool("SkeletonAnimaton"));
    hs->call(r.stop);
    EXPECT_FALSE(hs->audioSource->isPlaying());
    EXPECT_FALSE(hs->SkeletonAnim->getBool("SkeletonAnimaton"));
    // The skeleton is a child of the door and goes with it, leaving the next row a fresh pair.
    World::get().destroyImmediate(door);
  }
}

}  // namespace
