#pragma once
// UI pieces of the simulated network's ads, built from code on canvases above the game's.
// They survive scene loads (they belong to the SDK, not to a scene) and tell their ad when
// they are destroyed from outside.
#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace bz {
class GameObject;
class Text;
}

namespace bz::ads {

// Sorting orders: banners above every game canvas, full-screen ads above banners.
inline constexpr int kBannerSortingOrder = 30000;
inline constexpr int kFullScreenSortingOrder = 30010;

class AdOverlayHost : public Component {
 public:
  std::string format;
  std::string adUnitId;
  std::string state;
  std::function<void()> onGone;
  void OnDestroy() override;
};

struct AdUi {
  // A root canvas object named `name`, kept across loads.
  static GameObject* root(const std::string& name, int sortingOrder, const std::string& format, const std::string& adUnitId,
                          std::function<void()> onGone);
  static GameObject* rect(const std::string& name, GameObject* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos,
                          Vec2 size);
  static void image(GameObject* o, Color c, bool catchesTouches = true);
  static Text* text(GameObject* o, const std::string& s, int fontSize, Color c);
  static void button(GameObject* o, std::function<void()> onClick);
  // A labelled button in the corner or edge given by the anchor.
  static GameObject* labelledButton(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size,
                                    const std::string& label, std::function<void()> onClick);
  // Detaches the host's callback (the ad is going first) and destroys the object.
  static void dispose(GameObject* root);
};

}  // namespace bz::ads
