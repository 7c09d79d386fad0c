// Components of the engine's demo scene: they show the frame loop, routines and timed calls
// working and say so in the log, which is what a headless demo run prints.
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/core/registry.h"
#include "platform/ui/ui.h"

namespace bz {

class DemoSpinner : public Component {
 public:
  float degreesPerSecond = 45.0f;
  Text* label = nullptr;
  int ticks = 0;
  void Start() override {
    log("demo: " + gameObject()->path() + " starts spinning at " + std::to_string(int(degreesPerSecond)) + " degrees a second");
    invokeRepeating("Tick", 1.0f, 1.0f);
    startCoroutine(Blink());
  }
  void Update() override { transform()->rotate(kUp, degreesPerSecond * Time::deltaTime(), Space::World); }
  void Tick() {
    ++ticks;
    log("demo: tick " + std::to_string(ticks) + " at " + std::to_string(Time::time()).substr(0, 5) + " s, heading " +
        std::to_string(int(transform()->eulerAngles().y)) + " degrees");
    if (label) label->text = "Tick " + std::to_string(ticks);
  }
  Routine Blink() {
    for (;;) {
      co_await WaitForSeconds(2.5f);
      if (label) label->color = label->color.a > 0.5f ? Color(0.8f, 0.1f, 0.1f, 0.3f) : Color(0.8f, 0.1f, 0.1f, 1.0f);
    }
  }
};

BZ_COMPONENT(DemoSpinner) {
  t.field("degreesPerSecond", &DemoSpinner::degreesPerSecond);
  t.field("label", &DemoSpinner::label);
  t.field("ticks", &DemoSpinner::ticks);
  t.op("Tick", &DemoSpinner::Tick);
}

}  // namespace bz
