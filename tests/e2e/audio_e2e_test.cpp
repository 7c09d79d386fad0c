#include <gtest/gtest.h>

#include <dirent.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "run_belzora.h"

namespace {

using Json = nlohmann::json;

const Json* find(const Json& list, const std::string& path) {
  for (const Json& o : list)
    if (o["path"] == path) return &o;
  return nullptr;
}

std::vector<std::string> captionTexts(const Json& dump) {
  std::vector<std::string> out;
  for (int i = 0; i < 3; ++i)
    if (const Json* t = find(dump["ui"], "Canvas/HUD/Captions/Line" + std::to_string(i) + "/Text"))
      out.push_back((*t)["text"].get<std::string>());
  return out;
}

// Stands in the ground-floor corridor a metre from the dining-room door, faces east down the
// corridor (the door is then on the left) and opens the door as the player's door button does.
const char* kDoorOnTheLeft = R"([
  {"frames": 30},
  {"teleport": [-3.45, 0.05, 6.4]},
  {"look_at": "House/Ground/PantryDoor/Knob"},
  {"frames": 2},
  {"call": "House/Ground/DiningDoor#DoorRotationLite.DoorOpenCloseFunction"},
  {"call": "House/Ground/DiningDoor#DoorRotationLite.Move"},
  {"frames": 3}
])";

Json play(const std::string& name, const std::string& script, std::vector<std::string> extra = {}) {
  std::vector<std::string> args = {"--headless", "--scene", "GamePlay", "--data-dir", tempDir(name),
                                   "--script", writeTemp(name + ".json", script), "--dump", "-"};
  args.insert(args.end(), extra.begin(), extra.end());
  RunResult r = runBelzora(args);
  EXPECT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 2000 ? r.err.size() - 2000 : 0);
  return r.exitCode == 0 ? Json::parse(r.out) : Json::object();
}

}  // namespace

TEST(AudioEndToEnd, DoorSwingingToThePlayersLeftIsCaptionedLeft) {
  const Json d = play("captions_on", kDoorOnTheLeft, {"--set", "captions=1"});
  const auto texts = captionTexts(d);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[2], "[Door opens, left, close]") << "the newest caption, on the bottom line";
}

TEST(AudioEndToEnd, CaptionsAreOffUnlessTheSettingIsOn) {
  const Json d = play("captions_off", kDoorOnTheLeft);
  for (const std::string& t : captionTexts(d)) EXPECT_EQ(t, "");
}

TEST(AudioEndToEnd, PlayersStepsFollowTheWalk) {
  const Json d = play("steps", R"([
    {"frames": 30},
    {"teleport": [-3.45, 0.05, 6.4]},
    {"look_at": "House/Ground/PantryDoor/Knob"},
    {"frames": 30},
    {"joystick": [0, 1], "seconds": 2}
  ])");
  const Json* feet = find(d["objects"], "Players/Player1/Footsteps");
  ASSERT_NE(feet, nullptr);
  const Json& c = (*feet)["components"]["Footsteps"];
  // Two seconds at the rig's walking speed of 2.4 m/s, a step every 0.75 m.
  EXPECT_NEAR(c["steps"].get<int>(), 6, 1);
}

TEST(AudioEndToEnd, HeadlessStartMakesNoClip) {
  // No sound device, no sound: not one clip is synthesised or written to the clip cache.
  ::unsetenv("BELZORA_CLIP_CACHE");
  const std::string data = tempDir("no_clips");
  RunResult r = runBelzora({"--headless", "--scene", "GamePlay", "--data-dir", data, "--frames", "60"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  DIR* dir = ::opendir((data + "/clip_cache").c_str());
  int files = 0;
  if (dir) {
    while (dirent* e = ::readdir(dir))
      if (e->d_name[0] != '.') ++files;
    ::closedir(dir);
  }
  EXPECT_EQ(files, 0);
}
