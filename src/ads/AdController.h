#pragma once
// All ad traffic of the game goes through the one AdController, which talks to the ad network
// adapter in use. Survives scene loads; later copies destroy themselves.

#include <functional>
#include <string>

#include "ads/IAdNetwork.h"
#include "utils/Singleton.h"

namespace Quillomb::Ad {

class AdController : public Utils::Singleton<AdController> {
  public:
    /// The component implementing IAdNetwork (the adapter singleton), taken on the first frame.
    Engine::Ref<Engine::Component> ad;

    /// The adapter, or nullptr while there is none (before the first frame, or none in the
    /// scene). Transient.
    IAdNetwork* Network() const { return dynamic_cast<IAdNetwork*>(ad.get()); }

    /// False while the reward timeout runs.
    bool IsButtonsWhichUseTimeoutAvailable() const { return buttonsWhichUseTimeoutAvailable_; }

    /// Shows an interstitial when one is loaded; otherwise nothing.
    void ShowInterstitial();
    /// Shows an interstitial for `placement` and runs `callback` when it is done, when one is
    /// loaded; otherwise runs `callback` at once.
    void ShowIntertitialWithCallback(std::function<void()> callback, const std::string& placement);
    /// Shows a rewarded video when one is loaded.
    void ShowIncentivized();

  protected:
    void Start() override;

  private:
    Engine::Routine StartUp();
    bool buttonsWhichUseTimeoutAvailable_ = false;
};

}  // namespace Quillomb::Ad
