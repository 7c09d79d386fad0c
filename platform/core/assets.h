#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace bz {

// Base of every named asset (clips, materials, pictures, fonts, templates). Each asset type
// declares `static constexpr const char* kAssetKind = "clip";`.
class Asset {
 public:
  virtual ~Asset() = default;
  std::string name;
};

// Name -> asset tables, one per asset type. A provider may create assets on first request
// (synthesised clips, procedural materials).
class Assets {
 public:
  template <class A> static A* find(std::string_view name) {
    return static_cast<A*>(findRaw(typeid(A), name));
  }
  template <class A> static A* add(std::unique_ptr<A> a) {
    A* p = a.get();
    addRaw(typeid(A), std::move(a));
    return p;
  }
  template <class A> static void setProvider(std::function<std::unique_ptr<A>(std::string_view)> p) {
    setProviderRaw(typeid(A), [p](std::string_view n) -> std::unique_ptr<Asset> { return p(n); });
  }
  template <class A> static void forEach(const std::function<void(A&)>& fn) {
    forEachRaw(typeid(A), [&](Asset& a) { fn(static_cast<A&>(a)); });
  }
  static void clear();

 private:
  static Asset* findRaw(std::type_index t, std::string_view name);
  static void addRaw(std::type_index t, std::unique_ptr<Asset> a);
  static void setProviderRaw(std::type_index t, std::function<std::unique_ptr<Asset>(std::string_view)> p);
  static void forEachRaw(std::type_index t, const std::function<void(Asset&)>& fn);
};

// Directory of the read-only game data (assets/). Defaults to the source tree's assets/,
// overridable with BELZORA_ASSETS.
std::string assetsDir();
std::string assetPath(std::string_view relative);

}  // namespace bz
