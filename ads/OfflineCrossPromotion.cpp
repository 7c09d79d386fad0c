/*
 * Steps an index on a repeating timer and uses it for both the picture and the link, so entry n of
 * GameImage must belong to entry n of GameLink. Start looks up the image object and schedules the
 * steps; CP_Button opens the link at whatever index the last step left.
 */
#include "ads/OfflineCrossPromotion.h"

#include "platform/app/app.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/ui/ui.h"

namespace Vantrel {

void OfflineCrossPromotion::Start() {
  GetImage = bz::GameObject::findWithTag("Image");
  invokeRepeating("OnGoingProcess", 0.01f, 10.0f);
}

void OfflineCrossPromotion::OnGoingProcess() {
  ++ArrayIndex;
  // From the default -1 the first step gives 0, then 1 and 2; the next makes 3, which wraps to 0.
  if (ArrayIndex > 2) ArrayIndex = 0;
  // Short arrays are a scene-data fault: say so and keep the picture that is up.
  if (ArrayIndex >= int(GameImage.size())) {
    bz::logError("OfflineCrossPromotion on " + gameObject()->path() + ": no picture for entry " + std::to_string(ArrayIndex));
    return;
  }
  bz::Image* image = GetImage ? GetImage->getComponent<bz::Image>() : nullptr;
  if (!image) {
    bz::logError("OfflineCrossPromotion on " + gameObject()->path() + ": no image tagged \"Image\" to show the picture on");
    return;
  }
  image->sprite = GameImage[ArrayIndex];
}

void OfflineCrossPromotion::CP_Button() {
  // The index is still -1 if a press comes before the first step, hence the lower bound. GameLink
  // is checked against its own size because it may differ in length from GameImage.
  if (ArrayIndex < 0 || ArrayIndex >= int(GameLink.size())) {
    bz::logError("OfflineCrossPromotion on " + gameObject()->path() + ": no link for entry " + std::to_string(ArrayIndex));
    return;
  }
  bz::App::openURL(GameLink[ArrayIndex]);
}

}  // namespace Vantrel

using Vantrel::OfflineCrossPromotion;
BZ_COMPONENT_NAMED(OfflineCrossPromotion, "Vantrel.OfflineCrossPromotion") {
  t.field("GameLink", &OfflineCrossPromotion::GameLink);
  t.field("GameImage", &OfflineCrossPromotion::GameImage);
  t.field("GetImage", &OfflineCrossPromotion::GetImage);
  t.field("ArrayIndex", &OfflineCrossPromotion::ArrayIndex);
  t.op("OnGoingProcess", &OfflineCrossPromotion::OnGoingProcess);
  t.op("CP_Button", &OfflineCrossPromotion::CP_Button);
}
