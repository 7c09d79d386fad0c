#pragma once
// Services the level flow asks for that live in other parts of the game (the ad manager, the
// loading screen). Without them the flow goes on: no ad is shown and nothing is reported.
#include <string>

namespace bz {
class GameObject;
}  // namespace bz

namespace SceneServices {

// ShowInterstitial(isShowLoading) on the ad manager when there is one.
void showInterstitial(bool isShowLoading);
// ShowRewardBasedVideo with no completion callback.
void showRewardBasedVideo();

// Hands `sceneName` to the loading screen on `screen` (a component with the operation
// "SetSceneNameToLoad" taking a string) and shows the screen. Without such a component the
// screen (if any) is shown and the scene is loaded straight through the scene manager.
void loadThroughLoadingScreen(bz::GameObject* screen, const std::string& sceneName);

}  // namespace SceneServices
