#pragma once
// The rewarded-video side of the play screen: the full-screen video with its countdown and
// close button, and the bonus offer's two sliding buttons with the bonus timers on the HUD.

#include "content/SceneBuilder.h"

namespace Quillomb::Ad {
class RewardedVideoScreen;
class StatRewardController;
}  // namespace Quillomb::Ad

namespace Quillomb::Content {

struct RewardScreens {
    Engine::Ref<Ad::RewardedVideoScreen> video;
    /// The bonus offer's controller; its `player` is set once the player exists.
    Engine::Ref<Ad::StatRewardController> offer;
};

/// Builds the screens under `canvas`, and the offer and the timers under `hud`; their components
/// wait in `b`.
RewardScreens BuildRewardScreens(SceneBuilder& b, const SceneContent& content, Transform& canvas,
                                 Transform& hud);

}  // namespace Quillomb::Content
