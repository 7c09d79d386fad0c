/*
 * Keeps one name-to-asset table per C++ type and lends out raw pointers while the table owns the
 * objects. A lookup tries the table first and asks that type's provider only on a miss, storing
 * the result so that later lookups return the same object. Path helpers put relative names under
 * the asset directory.
 */
#include "platform/core/assets.h"

#include <cstdlib>
#include <vector>

namespace bz {
namespace {
struct Table {
  std::map<std::string, std::unique_ptr<Asset>, std::less<>> items;
  std::function<std::unique_ptr<Asset>(std::string_view)> provider;
};
std::map<std::type_index, Table>& tables() {
  static std::map<std::type_index, Table> t;
  return t;
}
}  // namespace

Asset* Assets::findRaw(std::type_index t, std::string_view name) {
  Table& tab = tables()[t];
  auto it = tab.items.find(name);
  if (it != tab.items.end()) return it->second.get();
  if (!tab.provider) return nullptr;
  std::unique_ptr<Asset> made = tab.provider(name);
  if (!made) return nullptr;
  made->name = std::string(name);
  Asset* raw = made.get();
  tab.items[std::string(name)] = std::move(made);
  return raw;
}

void Assets::addRaw(std::type_index t, std::unique_ptr<Asset> a) {
  // Copied first, because `a` is empty once moved. Adding under a name already stored destroys the
  // old asset, and pointers to it dangle.
  std::string n = a->name;
  tables()[t].items[n] = std::move(a);
}

void Assets::setProviderRaw(std::type_index t, std::function<std::unique_ptr<Asset>(std::string_view)> p) {
  tables()[t].provider = std::move(p);
}

void Assets::forEachRaw(std::type_index t, const std::function<void(Asset&)>& fn) {
  for (auto& [n, a] : tables()[t].items) fn(*a);
}

void Assets::clear() {
  // Providers stay, so a later lookup can create its assets again.
  for (auto& [t, tab] : tables()) tab.items.clear();
}

std::string assetsDir() {
  if (const char* e = std::getenv("BELZORA_ASSETS"); e && *e) return e;
#ifdef BELZORA_SOURCE_DIR
  return std::string(BELZORA_SOURCE_DIR) + "/assets";
#else
  return "assets";
#endif
}

std::string assetPath(std::string_view relative) { return assetsDir() + "/" + std::string(relative); }

}  // namespace bz
