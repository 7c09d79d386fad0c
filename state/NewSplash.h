#pragma once
#include "platform/core/component.h"

// The privacy notice on the splash: shown until it has been accepted once, then the splash goes
// straight on to its loading screen.
class NewSplash : public bz::Component {
 public:
  bz::GameObject* loading = nullptr;
  bz::GameObject* privacy = nullptr;

  void Start() override;
  void Accept();
  void Cut();
  void Policy();
};
