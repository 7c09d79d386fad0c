#include "state/Counnter.h"

#include <charconv>
#include <cstdio>

#include "platform/app/prefs.h"
#include "platform/core/registry.h"
#include "state/PrefKeys.h"
#include "state/WallClock.h"

Counnter* Counnter::instance = nullptr;

BZ_COMPONENT(Counnter) {
  t.field("currentdate", &Counnter::currentdate);
  t.field("oldDate", &Counnter::oldDate);
  t.field("savelocation", &Counnter::savelocation);
  t.field("differance", &Counnter::differance);
  t.op("savedate", &Counnter::savedate);
}

namespace {
constexpr uint64_t kLocalKind = 0x8000'0000'0000'0000ull;
constexpr uint64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFFull;
}  // namespace

int64_t Counnter::pack(int64_t utcTicks) { return int64_t(uint64_t(utcTicks) | kLocalKind); }

int64_t Counnter::unpack(std::string_view text) {
  int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) v = 1;
  return int64_t(uint64_t(v) & kTicksMask);
}

void Counnter::saveStamp(std::string_view key) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(pack(WallClock::utcTicks())));
  bz::Prefs::setString(key, buf);
}

float Counnter::secondsSinceStamp(std::string_view key, int64_t* nowOut, int64_t* diffOut) {
  const int64_t now = WallClock::utcTicks();
  const int64_t then = unpack(bz::Prefs::getString(key, PrefKeys::lastsavedate1Absent));
  const int64_t diff = now - then;
  if (nowOut) *nowOut = now;
  if (diffOut) *diffOut = diff;
  return float(double(diff) / double(WallClock::kTicksPerSecond));
}

void Counnter::Awake() {
  savelocation = PrefKeys::lastsavedate1;
  instance = this;
}

void Counnter::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void Counnter::savedate() { saveStamp(savelocation); }

float Counnter::checkdate() { return secondsSinceStamp(savelocation, &currentdate, &differance); }
