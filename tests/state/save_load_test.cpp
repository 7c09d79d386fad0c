/*
 * Saves, edits and reloads a real save file to fix what loading accepts. Tests write a record
 * through SaveLoad, change the text on disk, call reload() and then look at SaveData::Instance,
 * the log and the folder. A file that reads well but whose digest does not match is reset with a
 * "modification" line and no copy; one that cannot be read as a record is moved to ".damaged" with
 * an error line. Both end with a default file that verifies. Log counts add up over a test, so the
 * log is cleared before a step whose lines are counted.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <nlohmann/json.hpp>

#include "state_fixture.h"

using namespace bz;
using OrderedJson = nlohmann::ordered_json;

namespace {

class SaveLoadTest : public StateTest {
 protected:
  // A record with non-default values in every kind of member, saved by the game.
  void saveSample() {
    // A fresh record first, so members not set below hold their defaults; a later test relies on
    // Notified being false here.
    SaveData::Instance = std::make_unique<SaveData>();
    SaveData& d = *SaveData::Instance;
    d.Level = 4;
    d.Coins = 12;
    d.Modes = "Hard";
    d.ModeSelected = false;
    d.OldLockUnlock = true;
    d.HealthIncreaseAd = 0.7f;
    SaveLoad::SaveProgress();
  }
  // The ordered type keeps members as the file has them. Plain nlohmann::json sorts its keys,
  // which would hide the file's order and change the text the digest is taken over.
  OrderedJson fileJson() { return OrderedJson::parse(fileText(savePath())); }
  // A failed ASSERT leaves only this helper; the calling test is marked failed but runs on.
  void writeText(const std::string& text) { ASSERT_TRUE(writeFileAtomic(savePath(), text)); }
  bool damagedCopyExists() { return std::filesystem::exists(savePath() + ".damaged"); }
  // The file on disk verifies: reloading it keeps what it holds and logs no reset.
  void expectFileVerifies() {
    // Without this, a modification line from an earlier reload in the same test would be counted
    // against this one.
    Log::clear();
    reload();
    EXPECT_EQ(logCount("Save file modification detected"), 0);
  }
};

// SHA-256 gives 32 bytes, so 64 hex digits; A-F is refused because the digest is compared as text.
bool isLowerHex64(const std::string& s) {
  if (s.size() != 64) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c)) && !(c >= 'a' && c <= 'f')) return false;
  return true;
}

TEST_F(SaveLoadTest, FirstStartCreatesTheFileWithDefaultsAndADigest) {
  ASSERT_FALSE(fileExists(savePath()));
  reload();
  EXPECT_TRUE(Log::contains("New Game Creation Successful --> " + savePath()));
  ASSERT_TRUE(fileExists(savePath()));
  const OrderedJson j = fileJson();
  // The members in the order they are written, digest last. A member added to the record needs its
  // name here at the right place. The size check below must stay an ASSERT: with more members than
  // names, the loop would read past the array.
  const char* order[] = {"Level", "Coins", "HealthTimer", "Modes", "ModeSelected", "ModeIndexValue", "OldLockUnlock",
                         "CardLockUnlock", "PasswordLockUnlock", "FuelEnter", "BatteryPlace", "CarEndTrue",
                         "DoorTaskCheck", "CarTaskCheck", "HealthIncreaseAd", "SoundCheck", "Notified", "hashOfSaveData"};
  ASSERT_EQ(j.size(), std::size(order));
  size_t i = 0;
  for (auto it = j.begin(); it != j.end(); ++it, ++i) EXPECT_EQ(it.key(), order[i]);
  EXPECT_EQ(j["Level"], 1);
  EXPECT_EQ(j["Modes"], "Practice");
  EXPECT_EQ(j["ModeSelected"], true);
  EXPECT_EQ(j["CarEndTrue"], true);
  EXPECT_EQ(j["SoundCheck"], true);
  EXPECT_EQ(j["Notified"], false);
  EXPECT_TRUE(isLowerHex64(j["hashOfSaveData"].get<std::string>()));
  // The digest is taken over the record without it, in the file's own form.
  OrderedJson copy = j;
  // Set to null, not erased: the hashed text still has the hashOfSaveData member, with null as its
  // value. Assigning to an existing key also keeps its place at the end.
  copy["hashOfSaveData"] = nullptr;
  EXPECT_EQ(j["hashOfSaveData"], SaveLoad::HashGenerator(copy.dump(4)));
}

TEST_F(SaveLoadTest, DigestIsSha256InLowercaseHex) {
  // Known results pin both the algorithm and the lowercase form. If either changed, files saved
  // earlier would no longer match and their progress would be reset.
  EXPECT_EQ(SaveLoad::HashGenerator(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(SaveLoad::HashGenerator("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST_F(SaveLoadTest, WhitespaceAndMemberOrderEditsStillVerify) {
  saveSample();
  const OrderedJson j = fileJson();
  // Inserting from last to first puts the digest at the top and Level at the bottom.
  OrderedJson reversed = OrderedJson::object();
  for (auto it = j.rbegin(); it != j.rend(); ++it) reversed[it.key()] = it.value();
  // One line, tabs, blank space around the object, and reversed members. All keep the old digest,
  // so the check has to work on the values read, written out again in the standard form, and not
  // on the bytes of the file.
  const std::string edits[] = {j.dump(), j.dump(1, '\t'), "\n\n  " + j.dump(2) + "  \n", reversed.dump(4)};
  for (const std::string& text : edits) {
    writeText(text);
    expectFileVerifies();
    EXPECT_EQ(SaveData::Instance->Level, 4) << text;
    EXPECT_EQ(SaveData::Instance->Modes, "Hard") << text;
    EXPECT_FLOAT_EQ(SaveData::Instance->HealthIncreaseAd, 0.7f) << text;
  }
}

TEST_F(SaveLoadTest, UnknownMembersAreIgnored) {
  saveSample();
  OrderedJson j = fileJson();
  // A name the record does not know plays no part in the digest, so the old one still matches.
  j["Unlocked"] = 99;
  writeText(j.dump(4));
  expectFileVerifies();
  EXPECT_EQ(SaveData::Instance->Level, 4);
}

TEST_F(SaveLoadTest, AnyEditedValueOrDigestResetsProgress) {
  struct Edit {
    const char* what;
    void (*apply)(OrderedJson&);
  };
  // Each edit leaves valid JSON with types the record accepts, so only the digest can give it
  // away. Floats near 0.7 lie about 0.00000006 apart, so 0.70001 is a different value from the
  // saved 0.7. A digest that is missing or null counts as a mismatch, not as damage.
  const Edit edits[] = {
      {"Level raised", [](OrderedJson& j) { j["Level"] = 6; }},
      {"Coins changed", [](OrderedJson& j) { j["Coins"] = 13; }},
      {"float nudged", [](OrderedJson& j) { j["HealthIncreaseAd"] = 0.70001; }},
      {"mode renamed", [](OrderedJson& j) { j["Modes"] = "Easy"; }},
      {"flag flipped", [](OrderedJson& j) { j["Notified"] = true; }},
      {"digest changed", [](OrderedJson& j) {
         std::string h = j["hashOfSaveData"];
         // Picks a digit sure to differ: '0' becomes '1' and anything else becomes '0'. The length
         // and the lowercase form stay right, so the value alone is wrong.
         h[0] = h[0] == '0' ? '1' : '0';
         j["hashOfSaveData"] = h;
       }},
      {"digest in upper case", [](OrderedJson& j) {
         std::string h = j["hashOfSaveData"];
         for (char& c : h) c = char(std::toupper(static_cast<unsigned char>(c)));
         j["hashOfSaveData"] = h;
       }},
      {"digest removed", [](OrderedJson& j) { j.erase("hashOfSaveData"); }},
      {"digest null", [](OrderedJson& j) { j["hashOfSaveData"] = nullptr; }},
  };
  for (const Edit& e : edits) {
    // Saved anew each round, because the reload of the round before left a default file.
    saveSample();
    OrderedJson j = fileJson();
    e.apply(j);
    writeText(j.dump(4));
    Log::clear();
    reload();
    EXPECT_EQ(logCount("Save file modification detected, Resetting your progress !"), 1) << e.what;
    EXPECT_EQ(SaveData::Instance->Level, 1) << e.what;
    EXPECT_EQ(SaveData::Instance->Modes, "Practice") << e.what;
    // The edited text is not kept; a copy is made just for files that cannot be read.
    EXPECT_FALSE(damagedCopyExists()) << e.what;
    // The default file written in its place verifies.
    expectFileVerifies();
  }
}

// Absent members take their defaults before the digest is checked, so leaving one out matters only
// if its saved value was something else.
TEST_F(SaveLoadTest, MissingMembersComeBackAtDefaultsAndResetOnlyWhenTheDigestNoLongerMatches) {
  saveSample();
  OrderedJson j = fileJson();
  j.erase("Notified");   // false, its default: the values are unchanged
  writeText(j.dump(4));
  expectFileVerifies();
  EXPECT_EQ(SaveData::Instance->Level, 4);

  saveSample();
  j = fileJson();
  j.erase("Level");      // 4 comes back as 1: the digest no longer matches
  writeText(j.dump(4));
  Log::clear();
  reload();
  EXPECT_TRUE(Log::contains("Save file modification detected, Resetting your progress !"));
  // Coins was still 12 in the file, so 0 shows that the whole record was reset and not just the
  // missing member.
  EXPECT_EQ(SaveData::Instance->Coins, 0);
}

// A record whose text is over 1 MB (a long mode name) and whose digest verifies.
std::string bigButValid() {
  SaveData::Instance = std::make_unique<SaveData>();
  // 1,048,586 letters, already more than 1 MB (1,048,576) before the other members are added.
  SaveData::Instance->Modes = std::string((1 << 20) + 10, 'H');
  // Comes after Modes is set, as the digest covers it. The text is built before the assignment,
  // while hashOfSaveData still has its default.
  SaveData::Instance->hashOfSaveData = SaveLoad::HashGenerator(SaveLoad::SaveObjectJSON());
  return SaveLoad::ToText(*SaveData::Instance);
}

TEST_F(SaveLoadTest, DamagedFilesAreSetAsideAndTheGameGoesOnWithDefaults) {
  struct Case {
    const char* what;
    std::string text;
  };
  saveSample();
  const std::string good = fileText(savePath());
  // Three kinds of damage: text that is no JSON object, members of the wrong type or range, and
  // input too deep or too long. 4294967296 is 2 to the 32nd, one more than 32 bits hold; 1e300
  // fits a double but not a float (up to about 3.4e38); 1e400 fits neither. The last case has a
  // good digest, so its size alone must be the reason.
  const Case cases[] = {
      {"empty", ""},
      {"truncated", good.substr(0, good.size() / 2)},
      {"not JSON", "Level=4\nCoins=12\n"},
      {"array", "[1, 2, 3]"},
      {"number", "42"},
      {"integer as string", R"({"Level": "4", "hashOfSaveData": "x"})"},
      {"fraction for an integer", R"({"Level": 4.5})"},
      {"integer out of range", R"({"Level": 4294967296})"},
      {"bool as number", R"({"SoundCheck": 1})"},
      {"string as number", R"({"Modes": 3})"},
      {"float as string", R"({"HealthIncreaseAd": "0.5"})"},
      {"float out of range", R"({"HealthIncreaseAd": 1e300})"},
      {"digest as number", R"({"hashOfSaveData": 7})"},
      {"invalid UTF-8", "{\"Modes\": \"\xff\xfe\"}"},
      {"number beyond double range", R"({"HealthTimer": 1e400})"},
      {"nested deep", std::string(100000, '[') + std::string(100000, ']')},
      {"over 1 MB with a digest that matches", bigButValid()},
  };
  for (const Case& c : cases) {
    writeText(c.text);
    SaveData::Instance = std::make_unique<SaveData>();
    SaveData::Instance->Coins = 77;   // what the caller had before the load: must not leak into the result
    Log::clear();
    // Called directly, so that the record holding 77 coins is the one in memory when loading
    // starts.
    SaveLoad::LoadProgress();
    EXPECT_EQ(logCount("[error] Save file " + savePath()), 1) << c.what;
    // Damage is no modification: the reset is told by the error line alone.
    EXPECT_EQ(logCount("Save file modification detected, Resetting your progress !"), 0) << c.what;
    EXPECT_EQ(SaveData::Instance->Level, 1) << c.what;
    EXPECT_EQ(SaveData::Instance->Coins, 0) << c.what;
    ASSERT_TRUE(damagedCopyExists()) << c.what;
    // The copy holds the exact bytes of this round, so a new damaged file takes the place of the
    // copy left by the round before.
    EXPECT_EQ(fileText(savePath() + ".damaged"), c.text) << c.what;
    expectFileVerifies();
  }
}

TEST_F(SaveLoadTest, AFifoOrALinkInPlaceOfTheFileIsSetAsideAtOnceAndNothingOutsideIsTouched) {
  const std::string outside = dir() + "/outside.json";
  saveSample();
  const std::string sample = fileText(savePath());
  // The outside file is a valid save with Level 4. If loading followed the link, Level would come
  // out as 4 instead of 1.
  ASSERT_TRUE(writeFileAtomic(outside, sample));
  // A pipe, a link to an existing file and a link that leads nowhere. The lambdas capture the
  // paths, hence std::function and not plain function pointers.
  const std::function<void()> plant[] = {
      [&] { ASSERT_EQ(::mkfifo(savePath().c_str(), 0644), 0); },
      [&] { std::filesystem::create_symlink(outside, savePath()); },
      [&] { std::filesystem::create_symlink(dir() + "/nowhere", savePath()); },
  };
  for (const auto& p : plant) {
    // The path must be free, or mkfifo and create_symlink fail. Removing a link removes the link
    // itself, not its target.
    std::filesystem::remove(savePath());
    p();
    reload();   // a FIFO would make this wait for a writer forever
    EXPECT_TRUE(Log::contains("[error] Save file " + savePath()));
    // symlink_status looks at the link itself; asking about the path directly would follow a link
    // and could report its target as a regular file.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(savePath())));
    EXPECT_EQ(SaveData::Instance->Level, 1);
    expectFileVerifies();
  }
  // Neither the setting aside nor the writing of the default file went through the link.
  EXPECT_EQ(fileText(outside), sample);
}

TEST_F(SaveLoadTest, AFolderInPlaceOfTheFileIsSetAside) {
  std::filesystem::create_directory(savePath());
  reload();
  EXPECT_TRUE(Log::contains("[error] Save file " + savePath()));
  // The folder itself is moved to the copy's name, which frees the path for the new file.
  EXPECT_TRUE(std::filesystem::is_directory(savePath() + ".damaged"));
  EXPECT_TRUE(std::filesystem::is_regular_file(savePath()));
  expectFileVerifies();
}

TEST_F(SaveLoadTest, HealthStepsRoundTripThroughTheFile) {
  reload();
  // 0.01 up at a time to 1.0, then 0.1 down at a time, saving and reloading after each step.
  int steps = 0;
  while (SaveData::Instance->HealthIncreaseAd < 1.0f) {
    SaveData::Instance->HealthIncreaseAd += 0.01f;
    // Taken before the reload, which replaces the record with what the file holds.
    const float expected = SaveData::Instance->HealthIncreaseAd;
    SaveLoad::SaveProgress();
    Log::clear();
    reload();
    ASSERT_EQ(logCount("Save file modification detected"), 0) << "step " << steps;
    // Exact equality on purpose: repeated adding gives values that are no round decimals, and a
    // value one bit off would also change the digest.
    ASSERT_EQ(SaveData::Instance->HealthIncreaseAd, expected) << "step " << steps;
    ++steps;
  }
  // From about 1.0 down to about -1.5, so values near zero and below it go through the file too.
  for (int i = 0; i < 25; ++i) {
    SaveData::Instance->HealthIncreaseAd -= 0.1f;
    const float expected = SaveData::Instance->HealthIncreaseAd;
    SaveLoad::SaveProgress();
    Log::clear();
    reload();
    ASSERT_EQ(logCount("Save file modification detected"), 0) << "down step " << i;
    ASSERT_EQ(SaveData::Instance->HealthIncreaseAd, expected) << "down step " << i;
  }
  // Guards the test itself: if the default were already near 1.0, the first loop would hardly run
  // and prove little.
  EXPECT_GT(steps, 90);
}

TEST_F(SaveLoadTest, FloatsAreWrittenInTheirShortestForm) {
  reload();
  SaveData::Instance->HealthIncreaseAd = 0.1f;
  SaveData::Instance->HealthTimer = 1.0f / 3.0f;
  SaveLoad::SaveProgress();
  const std::string text = fileText(savePath());
  // The comma belongs to the search: it shows that no digit follows. Widened to double, 0.1f would
  // print as 0.10000000149011612.
  EXPECT_NE(text.find("\"HealthIncreaseAd\": 0.1,"), std::string::npos) << text;
  EXPECT_NE(text.find("\"HealthTimer\": 0.33333334,"), std::string::npos) << text;
}

TEST_F(SaveLoadTest, SavingTwiceWithoutChangeGivesIdenticalBytesAndLeavesNoTemporaryFile) {
  saveSample();
  const std::string first = fileText(savePath());
  SaveLoad::SaveProgress();
  EXPECT_EQ(fileText(savePath()), first);
  // After a reload the same bytes must come out again, so loading neither loses nor rounds
  // anything.
  reload();
  SaveLoad::SaveProgress();
  EXPECT_EQ(fileText(savePath()), first);
  for (auto& e : std::filesystem::directory_iterator(dir()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(SaveLoadTest, ASaveOverwritesAFileEditedSinceTheLastSave) {
  saveSample();
  const std::string saved = fileText(savePath());
  std::string edited = saved;
  // The digit is 9 characters after the opening quote of "Level": 4, so 4 becomes 9 and the length
  // stays the same.
  edited[edited.find("\"Level\": 4")+9] = '9';   // same size, same moment
  writeText(edited);
  // A save skipped because the record, the file size or the file time looks unchanged would leave
  // the 9 on disk.
  SaveLoad::SaveProgress();   // the record did not change
  EXPECT_EQ(fileText(savePath()), saved);
  expectFileVerifies();
  EXPECT_EQ(SaveData::Instance->Level, 4);
}

TEST_F(SaveLoadTest, DeleteProgressWithoutAFileDoesNothing) {
  SaveLoad::DeleteProgress();
  EXPECT_FALSE(fileExists(savePath()));
  // A file that is not there is no failure to delete, so not even an error line appears.
  EXPECT_TRUE(Log::lines().empty());
}

TEST_F(SaveLoadTest, TheMenuResetRecreatesADefaultFile) {
  saveSample();
  // The menu's reset: no record, no file, then a reload.
  SaveData::Instance.reset();
  // With the file gone, the reload takes the same path as a first start and logs the same creation
  // line.
  SaveLoad::DeleteProgress();
  reload();
  EXPECT_TRUE(Log::contains("New Game Creation Successful --> "));
  EXPECT_EQ(fileJson()["Level"], 1);
  expectFileVerifies();
}

TEST_F(SaveLoadTest, AFailedWriteIsLoggedAndKeepsTheRecord) {
  reload();
  // A file where the data folder should be: nothing can be written below it.
  const std::string blocked = dir() + "/blocked";
  // A regular file blocks every path below it whatever rights the user has, which taking away
  // write permission would not do for root.
  ASSERT_TRUE(writeFileAtomic(blocked, "x"));
  App::setPersistentDataPath(blocked);
  SaveData::Instance->Level = 3;
  Log::clear();
  SaveLoad::SaveProgress();
  EXPECT_TRUE(Log::contains("[error] Progress not saved"));
  EXPECT_EQ(SaveData::Instance->Level, 3);
  // Saving on, every frame as some callers do, adds no line: a failing write is told once a minute.
  for (int i = 0; i < 120; ++i) {
    // A new value each time, so no save can be passed over as unchanged.
    SaveData::Instance->Level = 4 + i;
    SaveLoad::SaveProgress();
    frames(1);
  }
  // The log was not cleared after the first failed save, so the one line is from that save and the
  // 120 later ones added none.
  EXPECT_EQ(logCount("[error] Progress not saved"), 1);
  App::setPersistentDataPath(dir());
}

}  // namespace
