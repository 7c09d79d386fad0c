#pragma once
#include "platform/core/component.h"

namespace Vantrel {

// The log switch: a device (player) build silences every log line from the start of the
// scene that carries it; inside an editor run the scene's own flag decides.
class LoggerSettings : public bz::Component {
 public:
  bool logsEnabledInEditor = false;
  // Set by the build: BELZORA_DEVICE_BUILD marks a player build.
  static bool deviceBuild;
  void Start() override;
};

}  // namespace Vantrel
