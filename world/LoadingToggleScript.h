#pragma once
#include "platform/core/component.h"

namespace bz { class GameObject; }

// Shows a loading indicator exactly while this component's own object is hidden.
class LoadingToggleScript : public bz::Component {
 public:
  bz::GameObject* Loading = nullptr;

  void OnEnable() override;
  void OnDisable() override;
};
