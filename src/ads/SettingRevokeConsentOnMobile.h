#pragma once
// The consent row of the settings screen: the ad network's consent status and, while consent is
// given, a button that revokes it (and asks for a restart).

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

    /// Writes "Settings_ConsentStatus", a space and the status name; the revoke button is shown
    /// only while consent is obtained.
    void RefreshStatus();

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
