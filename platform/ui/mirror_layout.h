#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/component.h"

namespace bz {

class GameObject;

// Mirrors its children's rectangles left to right while the player's left-handed layout is on
// (the stick and the look field change sides, the context buttons follow), and back when it is
// turned off. A stick held by a finger is never moved from under it: the flip waits. With
// `only` set, just those children change sides.
class MirrorLayout : public Component {
 public:
  std::vector<GameObject*> only;
  bool mirrored = false;   // the children are laid out mirrored now

  void Awake() override;
  void Update() override;

 private:
  void flip();
  bool flips(const GameObject* child) const;
  uint32_t seen_ = 0;
};

}  // namespace bz
