#pragma once
// Plain values of the advertising SDK: requests, sizes, positions, errors, rewards, revenue.
#include <cstdint>
#include <map>
#include <string>

namespace bz::ads {

// A plain ad request; the stand-in network looks at nothing in it but counts it.
struct AdRequest {
  std::string keyword;   // optional targeting word, shown in the request history
};

// Child-directed treatment: unspecified until a configuration says otherwise.
enum class TagForChildDirectedTreatment { Unspecified = -1, False = 0, True = 1 };

struct RequestConfiguration {
  TagForChildDirectedTreatment tagForChildDirectedTreatment = TagForChildDirectedTreatment::Unspecified;
  bool sameAppKeyEnabled = false;
};

struct AdError {
  int code = 0;
  std::string domain = "bz.ads";
  std::string message;
  std::string toString() const;   // "Code: 3, Message: No fill., Domain: bz.ads"
};

// Which adapter filled a request, shown by the game in its log lines.
struct ResponseInfo {
  std::string responseId;
  std::string adUnitId;
  std::string adapter;
  bool empty() const { return responseId.empty(); }
  std::string toString() const;
};

struct AdValue {
  int64_t valueMicros = 0;
  std::string currencyCode;
};

struct Reward {
  double amount = 0;
  std::string type;
  std::string amountText() const;   // "1" for whole amounts, "2.5" otherwise
};

// Banner sizes in density-independent pixels; the smart banner spans the screen's width.
struct AdSize {
  int width = 320, height = 50;
  bool fullWidth = false;
  static AdSize banner() { return {320, 50, false}; }
  static AdSize mediumRectangle() { return {300, 250, false}; }
  static AdSize smartBanner() { return {0, 50, true}; }
  bool operator==(const AdSize&) const = default;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
const char* adPositionName(AdPosition p);

enum class AdapterState { NotReady, Ready };

struct AdapterStatus {
  AdapterState initializationState = AdapterState::NotReady;
  std::string description;
  int latencyMillis = 0;
};

struct InitializationStatus {
  std::map<std::string, AdapterStatus> adapterStatusMap;
};

enum class AppState { Foreground, Background };

}  // namespace bz::ads
