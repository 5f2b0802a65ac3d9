#include "content/LinkButtons.h"

#include "ads/ButtonTransparency.h"
#include "ads/ChangeButtonText.h"
#include "ads/CrossPromoRef.h"
#include "ads/OpenURL.h"
#include "ads/RateApp.h"
#include "ads/ShareRefs.h"

#include "menu/OrientationLayout.h"

namespace Quillomb::Content {

void BuildLinkButtons(SceneBuilder& b, const SceneContent& content, Transform& menu) {
    const SceneValues& values = content.values;
    constexpr Anchors kBottom{{0.5f, 0}, {0.5f, 0}};
    GameObject& row = b.Ui(menu, "Links", kBottom, {0, 70}, {1800, 80});
    Transform& r = row.transform();
    auto button = [&](const std::string& name, const std::string& key, float x) -> Engine::Button& {
        auto& made = b.Button(r, name, key, kCenter, {x, 0}, {240, 72});
        made.gameObject().AddComponent<ButtonTransparency>();
        return made;
    };
    auto& rate = button("RateButton", "RateApp", -750);
    rate.gameObject().AddComponent<Utils::RateApp>().links = values.links;

    auto& promo = button("CrossPromoButton", "MoreGames", -490);
    auto& cross = promo.gameObject().AddComponent<Utils::CrossPromoRef>();
    cross.playMarketBundle = values.crossPromoAppId;
    cross.button = &promo;
    cross.links = values.links;
    // The promotion's label cycles with every press.
    auto& cycle = promo.gameObject().AddComponent<ChangeButtonText>();
    for (const char* key : {"MoreGames", "PromoText1", "PromoText2", "PromoText3"})
        cycle.AnimationNames.push_back(b.Texts().Get(key));
    cycle.ValuetoGet = 1;
    promo.onClick.AddListener([ref = Engine::Ref<ChangeButtonText>(&cycle)] {
        if (ChangeButtonText* c = ref.get()) c->ChangeText();
    });

    auto& site = button("WebsiteButton", "Website", -230);
    auto& open = site.gameObject().AddComponent<Utils::OpenURL>();
    open.url = values.websiteUrl;
    open.button = &site;

    auto& facebook = button("FacebookButton", "ShareFacebook", 230);
    auto& vk = button("VkButton", "ShareVk", 490);
    auto& twitter = button("TwitterButton", "ShareTwitter", 750);
    auto& share = row.AddComponent<Utilites::ShareRefs>();
    share.title = values.shareTitle;
    share.description = values.shareDescription;
    share.facebookButton = &facebook;
    share.vkButton = &vk;
    share.twitterButton = &twitter;
    share.links = values.links;

    // Upright: two rows of three, as wide as the phone.
    auto& upright = row.AddComponent<Menu::OrientationLayout>();
    upright.Add(*row.GetComponent<Engine::RectTransform>(),
                Menu::RectPlacement::At({0.5f, 0}, {0, 120}, {1040, 180}));
    const Engine::Button* order[] = {&rate, &promo, &site, &facebook, &vk, &twitter};
    for (int i = 0; i < 6; ++i)
        upright.Add(*order[i]->GetComponent<Engine::RectTransform>(),
                    Menu::RectPlacement::At(
                        {0.5f, 0.5f}, {static_cast<float>(i % 3 - 1) * 340, i < 3 ? 46.0f : -46.0f},
                        {320, 76}));
}

}  // namespace Quillomb::Content
