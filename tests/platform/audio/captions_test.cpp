/*
 * Checks which sounds get a caption, what the text says about direction and distance, and how long
 * lines stay. A test places a source around a fixed player, plays it and runs a frame, since
 * captions are worked out on the frame and not in play(). The results are read from the static
 * Captions list, oldest first. That list and its on/off switch are shared, so the fixture turns
 * captions on before each test and off after it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/app/player_settings.h"
#include "platform/audio/audio.h"
#include "platform/audio/caption_lines.h"
#include "platform/audio/captions.h"
#include "platform/core/world_fixture.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"

using namespace bz;

// A player standing at the origin, eyes at 1.6 m, looking along +Z (+X is on the right).
class CaptionsTest : public WorldTest {
 protected:
  GameObject* body = nullptr;
  GameObject* eyes = nullptr;
  void SetUp() override {
    WorldTest::SetUp();
    Captions::setEnabled(true);
    body = World::get().createObject("Player");
    eyes = World::get().createObject("Eyes", &body->transform());
    eyes->transform().setLocalPosition({0, 1.6f, 0});
    eyes->addComponent<Camera>();
  }
  void TearDown() override {
    Captions::setEnabled(false);
    WorldTest::TearDown();
  }
  // Gives back a source that the test must play itself. The position is set after parenting and so
  // is a world position even for a child. With placed false the blend is 0 and the sound is heard
  // in the head.
  AudioSource* source(const char* clip, Vec3 at, bool placed = true, Transform* parent = nullptr) {
    GameObject* o = World::get().createObject("Sound", parent);
    o->transform().setPosition(at);
    auto* s = o->addComponent<AudioSource>();
    s->clip = Assets::find<AudioClip>(clip);
    s->spatialBlend = placed ? 1.0f : 0.0f;
    s->maxDistance = 18.0f;
    return s;
  }
  // The last line is the newest. The count is tested first so that an empty list gives "" and
  // index -1 is not read.
  static std::string newest() { return Captions::count() ? Captions::line(Captions::count() - 1).text : ""; }
};

TEST_F(CaptionsTest, SaysWhereTheSoundIsFromTheView) {
  struct Case { float yaw; Vec3 at; const char* expected; };
  // Heights count from the eyes at 1.6 m: 3.3 is 1.7 m up and reads as above, while the floor is
  // 1.6 m down and does not read as below. Distances run from the eyes as well: (-2, 1.2, 0.5) is
  // about 2.1 m off and close, (0.5, 1.2, 5) about 5 m and near, (-0.5, 1.2, -12) about 12 m and
  // far.
  const Case cases[] = {
      {0, {-2, 1.2f, 0.5f}, "[Door opens, left, close]"},
      {0, {2, 1.2f, 0.5f}, "[Door opens, right, close]"},
      {0, {0.5f, 1.2f, 5}, "[Door opens, ahead, near]"},
      {0, {-0.5f, 1.2f, -12}, "[Door opens, behind, far]"},
      {0, {1, 4.6f, 1}, "[Door opens, above, near]"},
      {0, {1, -1.4f, 1}, "[Door opens, below, near]"},
      // Steps on the floor above, not quite over the player, are above; a thing landing on the
      // player's own floor by their feet is in the room, not below.
      {0, {2.0f, 3.3f, 0.2f}, "[Door opens, above, close]"},
      {0, {0.3f, 0.0f, 0.6f}, "[Door opens, ahead, close]"},
      {0, {-0.6f, 0.0f, 0.3f}, "[Door opens, left, close]"},
      // Turned round, what was on the left is on the right; turned right, what was ahead is on the left.
      {180, {-2, 1.2f, 0.5f}, "[Door opens, right, close]"},
      {90, {0.5f, 1.2f, 5}, "[Door opens, left, near]"},
  };
  for (const Case& c : cases) {
    Captions::clear();
    eyes->transform().setLocalEulerAngles({20, c.yaw, 0});   // looking a little down changes nothing
    AudioSource* s = source("door_creak_open", c.at);
    s->play();
    frames(1);
    EXPECT_EQ(newest(), c.expected) << "at " << c.at.x << "," << c.at.y << "," << c.at.z << " facing " << c.yaw;
    // The source has to be gone before the next case, or it might be captioned again from the new
    // view.
    World::get().destroy(s->gameObject());
    frames(1);
  }
}

TEST_F(CaptionsTest, SoundHeardInTheHeadHasNoDirection) {
  // About 42 m away with a maxDistance of 18, yet captioned: neither place nor range counts for a
  // sound in the head.
  source("heartbeat", {30, 0, 30}, false)->play();
  frames(1);
  EXPECT_EQ(newest(), "[Heartbeat]");
}

TEST_F(CaptionsTest, ASourceMayNameItsSoundOtherwise) {
  AudioSource* s = source("drop_thud", {0, 1.6f, -4});
  // This replaces the clip's wording alone; direction and distance are still added after it.
  s->caption = "Heavy footsteps";
  s->play();
  frames(1);
  EXPECT_EQ(newest(), "[Heavy footsteps, behind, near]");
}

TEST_F(CaptionsTest, OnlySoundsThatMatterAndCanBeHeard) {
  struct Case { const char* label; const char* clip; Vec3 at; bool placed; bool own; float volume; };
  // Each case breaks one condition. The clips and positions would otherwise be heard: 19 m is just
  // past the maxDistance of 18, and the faint footstep is 2 m away, where other tests do get a
  // caption. The last one belongs to the player's own body.
  const Case cases[] = {
      {"no caption for this clip", "card_beep", {1, 1.6f, 1}, true, false, 1},
      {"past its max distance", "footstep", {0, 1.6f, 19}, true, false, 1},
      {"too faint", "footstep", {0, 1.6f, 2}, true, false, 0.002f},
      {"the player's own steps", "footstep", {0, 0.1f, 0}, false, true, 1},
  };
  for (const Case& c : cases) {
    Captions::clear();
    AudioSource* s = source(c.clip, c.at, c.placed, c.own ? &body->transform() : nullptr);
    s->volume = c.volume;
    s->play();
    frames(1);
    EXPECT_EQ(Captions::count(), 0) << c.label << ": " << newest();
  }
}

TEST_F(CaptionsTest, OffByDefaultAndOffClearsThem) {
  Captions::setEnabled(false);
  // Played while captions are off, so it must leave no line.
  source("bell", {0, 1.6f, 4})->play();
  frames(1);
  EXPECT_EQ(Captions::count(), 0);
  Captions::setEnabled(true);
  source("bell", {0, 1.6f, 4})->play();
  frames(1);
  EXPECT_EQ(newest(), "[Bell rings, ahead, near]");
  Captions::setEnabled(false);
  EXPECT_EQ(Captions::count(), 0);
}

// The settings panel's switch is the player's captions setting: flipping it flips captions from
// the next frame; other settings changing leave captions as they are.
TEST_F(CaptionsTest, ThePlayersCaptionsSettingSwitchesThem) {
  // Lets the current player setting be taken in first, so the direct switch below is not
  // overwritten by it.
  frames(1);
  Captions::setEnabled(true);   // as the command line's --set captions=1 does
  struct Step { bool captions; float fieldOfView; bool on; };
  // Captions follow a change of the setting, not its value. The first step leaves it at false and
  // changes the field of view, so captions stay on; the fourth goes from true to false and turns
  // them off.
  for (const Step s : {Step{false, 80, true}, Step{true, 80, true}, Step{true, 70, true}, Step{false, 70, false}, Step{false, 65, false}}) {
    PlayerSettings p;
    p.captions = s.captions;
    p.fieldOfView = s.fieldOfView;
    PlayerSettings::set(p);
    frames(1);
    EXPECT_EQ(Captions::enabled(), s.on) << s.captions << " " << s.fieldOfView;
  }
}

TEST_F(CaptionsTest, AtMostThreeAndARepeatedSoundKeepsItsLine) {
  // Made first but not played yet, so the three others fill the list before it.
  AudioSource* steps = source("footstep", {-3, 1.6f, 0});
  for (const char* clip : {"bell", "scream", "drop_thud"}) source(clip, {0, 1.6f, 4})->play();
  frames(1);
  ASSERT_EQ(Captions::count(), 3);
  EXPECT_EQ(std::string(Captions::line(0).text), "[Bell rings, ahead, near]");
  steps->play();
  frames(1);
  ASSERT_EQ(Captions::count(), 3);
  EXPECT_EQ(std::string(Captions::line(0).text), "[Scream, ahead, near]") << "the oldest made way";
  EXPECT_EQ(newest(), "[Footsteps, left, near]");
  // She walks round behind: the same line follows her.
  steps->transform()->setPosition({0, 1.6f, -2});
  // Same source, same sound: its line is rewritten with the new place, so the count stays at 3 and
  // no other line is pushed out.
  steps->play();
  frames(1);
  EXPECT_EQ(Captions::count(), 3);
  EXPECT_EQ(newest(), "[Footsteps, behind, close]");
}

TEST_F(CaptionsTest, FadesAfterAFewSeconds) {
  source("scream", {0, 1.6f, 3})->play();
  frames(1);
  ASSERT_EQ(Captions::count(), 1);
  // With the frame already run this stops one frame short of the shown time, the last moment at
  // full strength.
  frames(int(Captions::kShownSeconds * 60) - 2);
  EXPECT_EQ(Captions::line(0).alpha(), 1.0f);
  // Now about half a second into the fade, so alpha lies strictly between 0 and 1.
  frames(30);
  EXPECT_GT(Captions::line(0).alpha(), 0.0f);
  EXPECT_LT(Captions::line(0).alpha(), 1.0f);
  // 1.15 s past the shown time the fade must be over and the line removed.
  frames(40);
  EXPECT_EQ(Captions::count(), 0);
}

TEST_F(CaptionsTest, AGoingSoundIsCaptionedAgainWhenThePlayerComesWithinEarshot) {
  AudioSource* tap = source("water", {0, 1.6f, 10});
  tap->loop = true;
  tap->maxDistance = 12.0f;
  // From z -20 the tap at z 10 is 30 m away, past its maxDistance of 12. From z 5 it is 5 m away.
  body->transform().setPosition({0, 0, -20});   // out of earshot when it starts
  tap->play();
  frames(1);
  EXPECT_EQ(Captions::count(), 0);
  body->transform().setPosition({0, 0, 5});
  // play() is not called again, so the caption has to come from noticing a sound that is already
  // going.
  frames(20);
  EXPECT_EQ(newest(), "[Tap running, ahead, near]");
}

TEST_F(CaptionsTest, SourceDeletedBeforeItsCaptionIsNoCaption) {
  // Made outside the world and reported by a direct call, so it can be deleted between the report
  // and the frame that would turn it into a line.
  auto loose = std::make_unique<AudioSource>();
  Captions::heard(loose.get(), Assets::find<AudioClip>("bell"), 1.0f);
  loose.reset();
  frames(1);
  EXPECT_EQ(Captions::count(), 0);
}

TEST_F(CaptionsTest, HudLinesShowTheNewestAtTheBottom) {
  GameObject* view = World::get().createObject("Captions");
  auto* lines = view->addComponent<CaptionLines>();
  // The two lists run in step: row i's backdrop and text share the index i, top row first.
  for (int i = 0; i < 3; ++i) {
    GameObject* row = World::get().createObject("Line", &view->transform());
    lines->backdrops.push_back(row->addComponent<RawImage>());
    lines->lines.push_back(World::get().createObject("Text", &row->transform())->addComponent<Text>());
  }
  source("bell", {0, 1.6f, 4})->play();
  source("scream", {0, 1.6f, 4})->play();
  // Two frames leave time for the lines to form and for the view to copy them, whichever updates
  // first.
  frames(2);
  // Two captions in three rows fill from the bottom, so the top row stays empty and its backdrop
  // clear.
  EXPECT_EQ(lines->lines[0]->text, "");
  EXPECT_EQ(lines->lines[1]->text, "[Bell rings, ahead, near]");
  EXPECT_EQ(lines->lines[2]->text, "[Scream, ahead, near]");
  EXPECT_EQ(lines->shown, 2);
  EXPECT_EQ(lines->lines[2]->color.a, 1.0f);
  EXPECT_EQ(lines->backdrops[0]->color.a, 0.0f);
  EXPECT_GT(lines->backdrops[2]->color.a, 0.0f);
  lines->ToggleCaptions();
  frames(1);
  EXPECT_FALSE(Captions::enabled());
  EXPECT_EQ(lines->lines[2]->text, "");
  EXPECT_EQ(lines->shown, 0);
}
