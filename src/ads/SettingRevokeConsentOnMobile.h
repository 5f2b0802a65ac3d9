#pragma once
// The consent row of the settings screen: the ad network's consent status and, while consent is
// given, a button that revokes it (and asks for a restart).

#include <string>

#include "engine/ads/AdSdk.h"
#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectables.h"

namespace Quillomb::Settings {

class SettingRevokeConsentOnMobile : public Engine::Behaviour {
  public:
    Engine::Ref<Engine::Button> revokeConsent;
    Engine::Ref<Engine::Text> status;
    Engine::Ref<Engine::Text> statusRestartApp;
    bool init = false;

    /// Writes "Settings_ConsentStatus", a space and the status's own text (StatusKey); the
    /// revoke button is shown only while consent is obtained.
    void RefreshStatus();
    /// The localisation key of a status's name: "Settings_ConsentStatus_" and the status name
    /// ("Settings_ConsentStatus_NotRequired").
    static std::string StatusKey(Engine::ConsentStatus status);

  protected:
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    void Revoke();
    Engine::Ref<Engine::Component> subscribed_;
    // The status line follows language changes.
    Engine::EventToken languageToken_{};
    bool languageSubscribed_ = false;
};

}  // namespace Quillomb::Settings
