#pragma once
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace bz {
class GameObject;
class Sprite;
}

namespace Vantrel {

// A tile that cycles through three promoted games every 10 s; a press opens the one shown.
class OfflineCrossPromotion : public bz::Component {
 public:
  std::vector<std::string> GameLink;
  std::vector<bz::Sprite*> GameImage;
  bz::GameObject* GetImage = nullptr;
  int ArrayIndex = -1;

  void Start() override;
  void OnGoingProcess();
  void CP_Button();
};

}  // namespace Vantrel
