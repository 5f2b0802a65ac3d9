#pragma once
// Share buttons: Facebook and VK share pages carrying this app's store page (with an optional
// title and description on VK), and the maker's Twitter page. Every query value is
// percent-encoded, so a title holding "&" or spaces stays one value.

#include <string>

#include "ads/StoreLinks.h"
#include "engine/core/World.h"
#include "engine/ui/Selectables.h"

namespace Quillomb::Utilites {

class ShareRefs : public Engine::Behaviour {
  public:
    /// The App Store and Google Play address forms (not used to build the links).
    static constexpr const char* IOS_URL_CONSTANT_PART = "https://apps.apple.com/ru/app/id";
    static constexpr const char* ANDROID_URL_CONSTANT_PART =
        "https://play.google.com/store/apps/details?id=";

    std::string title;
    std::string description;
    Engine::Ref<Engine::Button> facebookButton;
    Engine::Ref<Engine::Button> vkButton;
    Engine::Ref<Engine::Button> twitterButton;
    // Kept for the scene; not used.
    std::string ios_identifier;
    std::string privacyButtonURL;
    /// This app's identifier, taken on the first frame from `links`.
    std::string bundle;
    /// The configured addresses (scene value).
    Utils::StoreLinks links;

    /// A click on `button` (when there is one) opens `url`.
    static void SetUpButton(Engine::Button* button, const std::string& url);
    /// facebookHost + "/sharer.php?u=" + the store page, encoded.
    std::string GetFacebookURL() const;
    /// vkHost + "/share.php?url=" + the store page, then "&title=" and "&description=" when
    /// not empty; each value encoded.
    std::string GetVkURL() const;
    std::string GetTwitterURL() const { return links.twitterPage; }

  protected:
    void Start() override;

  private:
    std::string StorePage() const { return links.StorePage(bundle); }
};

}  // namespace Quillomb::Utilites
