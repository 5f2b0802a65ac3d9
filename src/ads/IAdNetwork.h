#pragma once
// One ad network behind the ad controller.

#include <functional>
#include <string>

#include "engine/core/Event.h"

namespace Quillomb::Ad {

class IAdNetwork {
  public:
    virtual ~IAdNetwork() = default;

    /// A rewarded video is ready to show.
    virtual bool IncentivizedLoaded() const = 0;
    /// An interstitial is ready to show.
    virtual bool InterstitialLoaded() const = 0;
    /// Raised on the main thread when a rewarded video was watched to the end.
    Engine::Event<> UserWatchedRewardedVideo;
    /// Starts the network; repeated calls do nothing.
    virtual void Init() = 0;
    virtual void ShowInterstitial() = 0;
    virtual void ShowIncentivized() = 0;
    /// Shows an interstitial for `placement` ("" for none) and runs `callback` once, on the main
    /// thread, when the ad is shown, closed or fails to show, whichever comes first.
    virtual void ShowInterstitialWithCallback(std::function<void()> callback,
                                              const std::string& placement) = 0;
    /// The network allows an interstitial for this placement now.
    virtual bool CanShowAdForPlacement(const std::string& placement) const = 0;
};

}  // namespace Quillomb::Ad
