#pragma once
// Services the level flow asks for that live in other parts of the game (the ad manager, the
// loading screen). Without the ad manager the flow goes on: no ad is shown and nothing is reported.
#include <string>

namespace bz {
class GameObject;
}  // namespace bz

namespace SceneServices {

// ShowInterstitial(isShowLoading) on the ad manager when there is one.
void showInterstitial(bool isShowLoading);
// isInterstitialAvailable() of the ad manager; false without one.
bool isInterstitialAvailable();
// ShowRewardBasedVideo with no completion callback.
void showRewardBasedVideo();

// Hands `sceneName` to the progress screen (FakeLoadingScript::sceneNameToLoad) and shows
// `screen`, which loads the scene when its bar is full. A missing screen is a scene-data fault:
// logged, and the scene is loaded straight away so the player is never stranded.
void loadThroughLoadingScreen(bz::GameObject* screen, const std::string& sceneName);

}  // namespace SceneServices
