#pragma once
// Services the level flow asks for that live in other parts of the game (the ad manager, the
// loading screen). They are reached through the engine's registry, by type and operation
// name, so a scene without them simply gets nothing: no ad, no report.
#include <string>

namespace bz {
class Component;
class GameObject;
}  // namespace bz

namespace SceneServices {

// The ad manager kept across scene loads: the first component registered as
// "Vantrel.AdManager" or "AdManager"; nullptr when there is none.
bz::Component* adManager();
// ShowInterstitial(isShowLoading) when the manager is there.
void showInterstitial(bool isShowLoading);
// ShowRewardBasedVideo with no completion callback.
void showRewardBasedVideo();

// Hands `sceneName` to the loading screen on `screen` (a component with the operation
// "SetSceneNameToLoad" taking a string) and shows the screen. Without such a component the
// screen (if any) is shown and the scene is loaded straight through the scene manager.
void loadThroughLoadingScreen(bz::GameObject* screen, const std::string& sceneName);

}  // namespace SceneServices
