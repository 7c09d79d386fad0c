#pragma once
// Every key the game keeps in the preference store. Absent values as readers use them:
//   privacy 0, task1 0, task2 0, playerdrink 0, lives = in-memory count,
//   mint = in-memory minutes, lastsavedate1 "1", PurchaseCutter/Cross/Acid 0.
// The advertising consent "GDPR" (absent counts as 1) is kept by its owner, ads/AdManager.cpp.
// A new game or a reset erases the whole store.
namespace PrefKeys {
inline constexpr const char* privacy = "privacy";
inline constexpr const char* task1 = "task1";
inline constexpr const char* task2 = "task2";
inline constexpr const char* playerdrink = "playerdrink";
inline constexpr const char* lives = "lives";
inline constexpr const char* mint = "mint";
inline constexpr const char* lastsavedate1 = "lastsavedate1";
inline constexpr const char* PurchaseCutter = "PurchaseCutter";
inline constexpr const char* PurchaseCross = "PurchaseCross";
inline constexpr const char* PurchaseAcid = "PurchaseAcid";

inline constexpr int privacyAbsent = 0;
inline constexpr int taskAbsent = 0;
inline constexpr int playerdrinkAbsent = 0;
inline constexpr const char* lastsavedate1Absent = "1";
inline constexpr int purchaseAbsent = 0;
}  // namespace PrefKeys
