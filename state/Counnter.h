#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/component.h"

// The clock stamp: "now" kept in the preference store as the decimal text of a packed local
// date-time (UTC ticks of 100 ns since year 1, bit 63 set), and the seconds since it.
class Counnter : public bz::Component {
 public:
  int64_t currentdate = 0;   // UTC ticks at the last checkdate
  int64_t oldDate = 0;
  std::string savelocation;
  static Counnter* instance;
  int64_t differance = 0;    // ticks measured by the last checkdate

  void Awake() override;
  void OnDestroy() override;
  void savedate();
  float checkdate();

  // The same two steps for callers without a clock stamp in the scene. The newest stamp is
  // kept in memory and written to the preference store at most once a second of wall-clock
  // time (the lives counter stamps every frame), and at once when the store has no stamp yet.
  static void saveStamp(std::string_view key);
  // Writes a stamp still held in memory (the app pausing, losing focus or quitting).
  static void flushStamps();
  static float secondsSinceStamp(std::string_view key, int64_t* nowOut = nullptr, int64_t* diffOut = nullptr);
  // Packed form of a UTC tick count, and back. A text that is no number reads as the missing stamp.
  static int64_t pack(int64_t utcTicks);
  static int64_t unpack(std::string_view text);
};
