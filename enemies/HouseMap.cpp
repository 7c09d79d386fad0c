/*
 * Each frame converts the world positions of the player and two enemies to house space, picks a
 * storey and moves their markers on that storey's plan. A marker is hidden when its character is
 * absent, inactive or outside the house.
 */
#include "enemies/HouseMap.h"

#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/ui/ui.h"

using namespace bz;

BZ_COMPONENT(HouseMap) {
  t.field("house", &HouseMap::house);
  t.field("scale", &HouseMap::scale);
  t.field("storeys", &HouseMap::storeys);
  t.field("player", &HouseMap::player);
  t.field("belzora", &HouseMap::belzora);
  t.field("hulvek", &HouseMap::hulvek);
  t.field("Belzora", &HouseMap::Belzora);
  t.field("Hulvek", &HouseMap::Hulvek);
}

void HouseMap::OnEnable() {
  player_ = GameObject::findWithTag("Player");
  Update();
}

bool HouseMap::place(const Vec3& world, Vec2& at, int& storey) const {
  const Vec3 p = house ? world - house->position() : world;
  if (p.x < -0.5f || p.x > kWidth + 0.5f || p.z < -0.5f || p.z > kDepth + 0.5f) return false;
  storey = 0;
  // The floors ascend, so the last match wins: height 3.0 passes 3.2 - 0.5 and gives storey 2.
  // Anything lower than the basement stays on storey 0.
  for (int i = 0; i < 4; ++i)
    if (p.y >= kFloors[i] - 0.5f) storey = i;
  if (storey >= int(storeys.size()) || !storeys[size_t(storey)]) return false;
  // Plans are centred: x = 12 lies (12 - 8) * 26 = 104 units right of the plan's anchor.
  at = storeys[size_t(storey)]->anchoredPosition + Vec2((p.x - kWidth / 2) * scale, (p.z - kDepth / 2) * scale);
  return true;
}

void HouseMap::mark(RectTransform* m, const GameObject* who) const {
  if (!m) return;
  Vec2 at;
  int storey = 0;
  const bool shown = who && who->activeInHierarchy() && place(who->transform().position(), at, storey);
  m->gameObject()->setActive(shown);
  if (shown) m->anchoredPosition = at;
}

void HouseMap::Update() {
  if (!player_ || !player_->activeInHierarchy()) player_ = GameObject::findWithTag("Player");
  mark(player, player_);
  mark(belzora, Belzora);
  mark(hulvek, Hulvek);
}
