/*
 * Builds share links from the configured hosts and the store page, and attaches each to its
 * button.
 */
#include "ads/ShareRefs.h"

#include "engine/app/Application.h"

namespace Quillomb::Utilites {

using Utils::StoreLinks;

void ShareRefs::Start() {
    // Must come before the buttons are set up: the Facebook and VK links build the store page from
    // bundle.
    bundle = links.appId;
    SetUpButton(twitterButton.get(), GetTwitterURL());
    SetUpButton(facebookButton.get(), GetFacebookURL());
    SetUpButton(vkButton.get(), GetVkURL());
}

void ShareRefs::SetUpButton(Engine::Button* button, const std::string& url) {
    if (!button) return;
    Engine::World* world = &button->world();
    // Captures a copy of the address and the world, not the calling component, so the click works
    // even after the caller is gone.
    button->onClick.AddListener(
        [world, url] { world->Service<Engine::Application>().OpenURL(url); });
}

std::string ShareRefs::GetFacebookURL() const {
    return links.facebookHost + "/sharer.php?u=" + StoreLinks::EscapeQueryValue(StorePage());
}

std::string ShareRefs::GetVkURL() const {
    std::string url = links.vkHost + "/share.php?url=" + StoreLinks::EscapeQueryValue(StorePage());
    if (!title.empty()) url += "&title=" + StoreLinks::EscapeQueryValue(title);
    if (!description.empty()) url += "&description=" + StoreLinks::EscapeQueryValue(description);
    return url;
}

}  // namespace Quillomb::Utilites
