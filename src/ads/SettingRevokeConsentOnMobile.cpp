/*
 * Shows the ad consent status in the settings and lets the player revoke consent. RefreshStatus
 * reads the status anew from the SDK's consent manager and keeps no copy, so Start, re-enabling, a
 * language change, the adapter's ConsentChanged and Revoke all lead to it. Start makes the
 * subscriptions and OnDestroy undoes them.
 */
#include "ads/SettingRevokeConsentOnMobile.h"

#include <string>

#include "ads/AppodealAd.h"
#include "engine/ads/AdSdk.h"
#include "engine/i18n/TextService.h"

namespace Quillomb::Settings {

std::string SettingRevokeConsentOnMobile::StatusKey(Engine::ConsentStatus status) {
    return std::string("Settings_ConsentStatus_") + Engine::ConsentStatusName(status);
}

void SettingRevokeConsentOnMobile::Start() {
    if (revokeConsent)
        revokeConsent->onClick.AddListener(this, &SettingRevokeConsentOnMobile::Revoke);
    if (statusRestartApp) statusRestartApp->gameObject().SetActive(false);
    RefreshStatus();
    if (Ad::AppodealAd* ad = Ad::AppodealAd::Instance()) {
        ad->ConsentChanged.Add(this, &SettingRevokeConsentOnMobile::RefreshStatus);
        subscribed_ = ad;
    }
    languageToken_ =
        world().Service<Engine::TextService>().LanguageChanged.Add([this] { RefreshStatus(); });
    languageSubscribed_ = true;
    init = true;
}

void SettingRevokeConsentOnMobile::OnEnable() {
    // Until Start has run, init is false and enabling does nothing; Start does the first refresh
    // itself.
    if (init) RefreshStatus();
}

void SettingRevokeConsentOnMobile::OnDestroy() {
    // Without a completed Start, languageToken_ holds only its default value, which belongs to no
    // subscription made here.
    if (languageSubscribed_)
        world().Service<Engine::TextService>().LanguageChanged.Remove(languageToken_);
    languageSubscribed_ = false;
    if (auto* ad = dynamic_cast<Ad::AppodealAd*>(subscribed_.get()))
        ad->ConsentChanged.Remove(this, &SettingRevokeConsentOnMobile::RefreshStatus);
}

void SettingRevokeConsentOnMobile::Revoke() {
    world().Service<Engine::AdSdk>().consentManager().Revoke();
    // Stays visible from here on: RefreshStatus leaves this label alone and only Start hides it.
    if (statusRestartApp) statusRestartApp->gameObject().SetActive(true);
    RefreshStatus();
}

void SettingRevokeConsentOnMobile::RefreshStatus() {
    const Engine::ConsentStatus current =
        world().Service<Engine::AdSdk>().consentManager().status();
    if (status) {
        const auto& texts = world().Service<Engine::TextService>();
        status->text = texts.Get("Settings_ConsentStatus") + " " + texts.Get(StatusKey(current));
    }
    if (revokeConsent)
        revokeConsent->gameObject().SetActive(current == Engine::ConsentStatus::Obtained);
}

}  // namespace Quillomb::Settings
