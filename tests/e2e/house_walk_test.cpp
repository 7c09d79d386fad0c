/*
 * Walks, teleports and steers the player through the house in headless runs, then checks
 * positions, door angles and the elevator's state in the JSON dump. Tests of the walk-test scene
 * go through runHouse(), which writes the script, starts the game and parses its output; the two
 * on the game-play scene call runBelzora() themselves. Heights tell the storeys apart: -3.2 is the
 * cellar, 0 the ground floor, 3.2 the first floor and 6.6 the attic.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "run_belzora.h"

namespace {

using Json = nlohmann::json;

// The pointer refers into the given dump and is null when no object has that exact path, so
// callers check it before dereferencing.
const Json* object(const Json& dump, const std::string& path) {
  for (const Json& o : dump["objects"])
    if (o["path"] == path) return &o;
  return nullptr;
}

// Runs the walk-test scene with a script and returns the final dump.
Json runHouse(const std::string& name, const std::string& script, double seconds = 0) {
  const std::string s = writeTemp(name + ".json", script);
  std::vector<std::string> args = {"--headless", "--scene", "House", "--data-dir", tempDir(name), "--script", s, "--dump", "-"};
  // With the default of 0 the option is left out altogether, so only callers that want a timed run
  // pass a value.
  if (seconds > 0) {
    args.push_back("--seconds");
    args.push_back(std::to_string(seconds));
  }
  RunResult r = runBelzora(args);
  EXPECT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 2000 ? r.err.size() - 2000 : 0);
  // Output of a failed run may not be valid JSON, and parsing it would throw and hide the exit
  // code failure reported above.
  if (r.exitCode != 0) return Json::object();
  return Json::parse(r.out);
}

TEST(HouseEndToEnd, WalksFromTheHallUpBothFlightsToTheAttic) {
  Json d = runHouse("attic", R"([
    {"frames": 2},
    {"walk_to": "House/Attic/Loft/WayPointAttic", "timeout": 60}
  ])");
  const Json* p = object(d, "Player");
  ASSERT_NE(p, nullptr);
  EXPECT_NEAR((*p)["position"][1].get<double>(), 6.6, 0.1);   // on the attic floor
  const Json* w = object(d, "House/Attic/Loft/WayPointAttic");
  ASSERT_NE(w, nullptr);
  // Only the distance across the floor is measured here, as the height has its own check above.
  // Arriving within one unit of the way point is enough.
  const double dx = (*p)["position"][0].get<double>() - (*w)["position"][0].get<double>();
  const double dz = (*p)["position"][2].get<double>() - (*w)["position"][2].get<double>();
  EXPECT_LT(std::hypot(dx, dz), 1.0);
}

TEST(HouseEndToEnd, WalksDownTheCellarStairs) {
  Json d = runHouse("cellar", R"([
    {"frames": 2},
    {"walk_to": "House/Basement/Cellar/WayPointCellar", "timeout": 40}
  ])");
  const Json* p = object(d, "Player");
  ASSERT_NE(p, nullptr);
  EXPECT_NEAR((*p)["position"][1].get<double>(), -3.2, 0.1);
}

// The player is put beside the door and turned to its knob, with a few frames before the key so
// that the new view can take effect. The 40 frames after it leave time for the swing to finish,
// which the cleared RotationPending confirms.
TEST(HouseEndToEnd, KeyboardDoorUserSwingsTheDoorInFront) {
  Json d = runHouse("door", R"([
    {"frames": 2},
    {"teleport": [3.95, 0.05, 7.9]},
    {"look_at": "House/Ground/DiningDoor/Knob"},
    {"frames": 3},
    {"key": "e"},
    {"frames": 40}
  ])");
  const Json* door = object(d, "House/Ground/DiningDoor");
  ASSERT_NE(door, nullptr);
  const Json& c = (*door)["components"]["DoorRotationLite"];
  EXPECT_EQ(c["State"], 0);
  EXPECT_FALSE(c["RotationPending"].get<bool>());
  // Opened a quarter turn (yaw 0 -> -90, i.e. 270).
  EXPECT_NEAR((*door)["rotation"][1].get<double>(), 270.0, 0.5);
}

// The script itself does nothing; the 30 seconds passed to runHouse() give the elevator time to
// ride. Either upper floor is accepted, so the expected height and door are worked out from the
// floor reached: PointCheck 2 means y = 3.2 and FloorDoor2, 3 means y = 6.6 and FloorDoor3.
TEST(HouseEndToEnd, ElevatorOpensItsGroundDoorThenRidesToAnotherFloor) {
  Json d = runHouse("lift", R"([{"wait": 0}])", 30);
  const Json* car = object(d, "House/Elevator/ElevatorCar");
  ASSERT_NE(car, nullptr);
  const Json& lift = (*car)["components"]["ElevatorScript"];
  const int floor = lift["PointCheck"].get<int>();
  EXPECT_TRUE(floor == 2 || floor == 3);
  const double y = (*car)["position"][1].get<double>();
  EXPECT_NEAR(y, floor == 2 ? 3.2 : 6.6, 1e-3);
  // Ground door shut again, the door of the floor reached open.
  const Json* d1 = object(d, "House/Elevator/FloorDoor1");
  const Json* dn = object(d, "House/Elevator/FloorDoor" + std::to_string(floor));
  ASSERT_TRUE(d1 && dn);
  // The remainder folds a full turn back to 0, so a shut door passes whether its yaw is given as 0
  // or 360.
  EXPECT_NEAR(std::fmod((*d1)["rotation"][1].get<double>() + 360.0, 360.0), 0.0, 0.5);
  EXPECT_NEAR((*dn)["rotation"][1].get<double>(), 90.0, 0.5);
  EXPECT_TRUE(lift["firstPointCheck"].get<bool>());
}

}  // namespace

namespace {

// Comparing the two heights alone would also pass if the car never moved, so the car must first be
// above 3.0, close to the first floor's 3.2.
TEST(HouseEndToEnd, PlayerStandingInTheCarRidesWithIt) {
  Json d = runHouse("ride", R"([
    {"frames": 2},
    {"teleport": "House/Elevator/ElevatorCar"},
    {"frames": 1800}
  ])");
  const Json* car = object(d, "House/Elevator/ElevatorCar");
  const Json* p = object(d, "Player");
  ASSERT_TRUE(car && p);
  const double carY = (*car)["position"][1].get<double>();
  EXPECT_GT(carY, 3.0);   // the car has left the ground floor...
  EXPECT_NEAR((*p)["position"][1].get<double>(), carY, 0.05);   // ...with the player on its floor
}

}  // namespace

namespace {

TEST(HouseEndToEnd, InTheGamePlaySceneTheFirstCharacterStartsInTheHallAndWalksToTheAttic) {
  // Written empty just to get a path, which is spliced into the script below as the target of its
  // midway dump.
  const std::string start = writeTemp("gp_start.json", "");
  const std::string s = writeTemp("gp_attic.json", R"([
    {"frames": 5},
    {"dump": ")" + start + R"("},
    {"walk_to": "House/Attic/Loft/WayPointAttic", "timeout": 60}
  ])");
  RunResult r = runBelzora({"--headless", "--scene", "GamePlay", "--data-dir", tempDir("gp_attic"), "--script", s, "--dump", "-"});
  ASSERT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 2000 ? r.err.size() - 2000 : 0);
  // Placed on the level's spawn point, which is the house's hall spawn point.
  const Json first = Json::parse(slurp(start));
  const Json* p0 = object(first, "Players/Player1");
  const Json* spawn = object(first, "House/Spawns/PlayerSpawn");
  ASSERT_TRUE(p0 && spawn);
  // Compares x and z only; the height above the spawn point is left out.
  for (int i : {0, 2}) EXPECT_NEAR((*p0)["position"][i].get<double>(), (*spawn)["position"][i].get<double>(), 0.05);
  Json d = Json::parse(r.out);
  const Json* p = object(d, "Players/Player1");
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE((*p)["active"].get<bool>());
  EXPECT_NEAR((*p)["position"][1].get<double>(), 6.6, 0.1);
}

}  // namespace

namespace {

// Out in the grounds of the game-play scene (the house at -7.4, 0, -1.6), walking to the gate
// from behind the house and from either side of it: the way turns round the house's and the
// garage's corners, where a walker that heads for the next turn before reaching this one runs
// into the corner and stops dead.
TEST(HouseEndToEnd, InTheGamePlaySceneTheWalkerGoesRoundTheHouseToTheGate) {
  const double ox = -7.4, oz = -1.6;
  // The gate and the starts are given relative to the house and shifted by its position: the gate
  // becomes x = 22 - 7.4 = 14.6, z = -15 - 1.6 = -16.6.
  const double gate[2] = {22 + ox, -15 + oz};   // just inside the shut gate
  const std::vector<std::pair<const char*, std::vector<double>>> starts = {
      {"behind the house, west of the middle", {2, 18}},
      {"behind the house, east of the middle", {12, 20}},
      {"north of the garage", {21.5, 10}},
      {"east of the garage", {28, 4}},
  };
  // Numbers the runs, so that each start has its own data directory and script file.
  int k = 0;
  for (const auto& [where, at] : starts) {
    // Adds the start's description to failure messages, which otherwise would look the same for
    // all four starts.
    SCOPED_TRACE(where);
    // A braced list of name and value pairs becomes a JSON object, so the first step reads
    // {"frames": 2}; the explicit array call keeps the outer list an array. The tutorial and
    // Belzora are switched off before the teleport so that neither can interrupt the walk. The
    // first start, {2, 18}, lands at x = -5.4, z = 16.4.
    const Json s = Json::array({{{"frames", 2}},
                                {{"call", "Levels/Level1/Tutorial#GameObject.SetActive"}, {"arg", false}},
                                {{"call", "Enemies/Belzora#GameObject.SetActive"}, {"arg", false}},
                                {{"teleport", {at[0] + ox, 0.1, at[1] + oz}}},
                                {{"frames", 2}},
                                {{"walk_to", {gate[0], 0, gate[1]}}, {"timeout", 40}}});
    const std::string name = "gp_gate" + std::to_string(++k);
    RunResult r = runBelzora({"--headless", "--scene", "GamePlay", "--data-dir", tempDir(name), "--script",
                              writeTemp(name + ".json", s.dump()), "--dump", "-"});
    // Ends the whole test, not just this round, so the starts after a failed run are not tried.
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 2000 ? r.err.size() - 2000 : 0);
    const Json d = Json::parse(r.out);
    const Json* p = object(d, "Players/Player1");
    ASSERT_NE(p, nullptr);
    // A walker stuck at a corner ends far from the gate, so the distance left over on the ground
    // tells whether the way round was completed.
    EXPECT_LT(std::hypot((*p)["position"][0].get<double>() - gate[0], (*p)["position"][2].get<double>() - gate[1]), 0.35);
  }
}

}  // namespace
