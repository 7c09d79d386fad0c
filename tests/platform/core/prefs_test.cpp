/*
 * Checks that preferences survive being saved and opened again, that values of different kinds
 * stay apart, and that a damaged prefs.json is moved aside. The store is process-wide, so each
 * case first opens it on an emptied folder, and opening again stands in for a restart.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/app/files.h"
#include "platform/app/prefs.h"
#include "platform/core/log.h"

using namespace bz;

namespace {
std::string freshDir(const char* name) {
  auto d = std::filesystem::temp_directory_path() / ("belzora-test-" + std::string(name) + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(d);
  std::filesystem::create_directories(d);
  return d.string();
}
}  // namespace

TEST(Prefs, PersistAcrossReopenAndTypesStayApart) {
  Log::setEcho(false);
  const std::string dir = freshDir("prefs");
  Prefs::open(dir);
  Prefs::setInt("lives", 3);
  Prefs::setFloat("volume", 0.25f);
  Prefs::setString("task1", "done");
  Prefs::save();
  // Opening the same folder again drops the values in memory, so what follows is read from the
  // file.
  Prefs::open(dir);
  EXPECT_EQ(Prefs::getInt("lives"), 3);
  EXPECT_FLOAT_EQ(Prefs::getFloat("volume"), 0.25f);
  EXPECT_EQ(Prefs::getString("task1"), "done");
  EXPECT_EQ(Prefs::getInt("volume", -1), -1);  // a float key is no int
  EXPECT_TRUE(Prefs::hasKey("task1"));
  Prefs::deleteKey("task1");
  EXPECT_FALSE(Prefs::hasKey("task1"));
  Prefs::deleteAll();
  Prefs::save();
  // Shows that the deletion reached the file and not just memory.
  Prefs::open(dir);
  EXPECT_FALSE(Prefs::hasKey("lives"));
  EXPECT_FALSE(fileExists(dir + "/prefs.json.tmp"));
}

TEST(Prefs, DamagedStoreIsSetAsideAndStartsEmpty) {
  Log::setEcho(false);
  // Two of these are valid JSON objects but still count as damage: one entry has no kind around
  // its value, the other has text where an int belongs.
  for (const char* bad : {"{not json", "[1,2]", "{\"lives\": 3}", "{\"lives\": {\"int\": \"x\"}}", ""}) {
    const std::string dir = freshDir("prefs-bad");
    { std::ofstream(dir + "/prefs.json") << bad; }
    Log::clear();
    Prefs::open(dir);
    EXPECT_FALSE(Prefs::hasKey("lives")) << bad;
    EXPECT_TRUE(fileExists(dir + "/prefs.json.damaged")) << bad;
    EXPECT_TRUE(Log::contains("is damaged")) << bad;
    // After the bad file is set aside the store must work normally, up to saving and reading back.
    Prefs::setInt("lives", 1);
    Prefs::save();
    Prefs::open(dir);
    EXPECT_EQ(Prefs::getInt("lives"), 1) << bad;
  }
}
