/*
 * Builds six icon buttons in a row. A local helper makes what they share (icon, caption, fading),
 * and the code after it attaches the component that gives a button its action. Link targets come
 * from the scene's values, captions from text keys. The three share buttons are served by a single
 * component on the row, while the others carry their own.
 */
#include "content/LinkButtons.h"

#include "ads/ButtonTransparency.h"
#include "ads/ChangeButtonText.h"
#include "ads/CrossPromoRef.h"
#include "ads/OpenURL.h"
#include "ads/RateApp.h"
#include "ads/ShareRefs.h"
#include "content/Icons.h"

namespace Quillomb::Content {

void BuildLinkButtons(SceneBuilder& b, const SceneContent& content, Transform& menu) {
    const SceneValues& values = content.values;
    constexpr Anchors kBottom{{0.5f, 0}, {0.5f, 0}};
    // A row of round icon buttons, each with its name under it.
    GameObject& row = b.Ui(menu, "Links", kBottom, {0, 120}, {1040, 170});
    Transform& r = row.transform();
    // Centres stand 174 units apart, from -435 to 435. A caption is 170 wide, so neighbours clear
    // each other by 4, and the outermost ends at 435 + 85 = 520, exactly half the row's 1040.
    auto button = [&](const std::string& name, const std::string& key, const char* sprite,
                      float x) -> Engine::Button& {
        auto& made = IconButton(b, r, name, sprite, kCenter, {x, 25}, 100);
        auto& caption = b.Label(made.transform(), "Text", b.Texts().Get(key), kCenter, {0, -82},
                                {170, 44}, TextRole::Small);
        // The caption hangs below the button's square, so it must not take presses there.
        caption.raycastTarget = false;
        Engine::Localize(caption, key);
        made.gameObject().AddComponent<ButtonTransparency>();
        return made;
    };
    auto& rate = button("RateButton", "RateApp", "rateIcon", -435);
    rate.gameObject().AddComponent<Utils::RateApp>().links = values.links;

    auto& promo = button("CrossPromoButton", "MoreGames", "moreGamesIcon", -261);
    auto& cross = promo.gameObject().AddComponent<Utils::CrossPromoRef>();
    cross.playMarketBundle = values.crossPromoAppId;
    cross.button = &promo;
    cross.links = values.links;
    // The promotion's label cycles with every press.
    auto& cycle = promo.gameObject().AddComponent<ChangeButtonText>();
    for (const char* key : {"MoreGames", "PromoText1", "PromoText2", "PromoText3"})
        cycle.AnimationNames.push_back(b.Texts().Get(key));
    cycle.ValuetoGet = 1;
    // The listener holds a Ref, not a bare pointer, and tests it at each press, so a component
    // that is gone is skipped.
    promo.onClick.AddListener([ref = Engine::Ref<ChangeButtonText>(&cycle)] {
        if (ChangeButtonText* c = ref.get()) c->ChangeText();
    });

    auto& site = button("WebsiteButton", "Website", "websiteIcon", -87);
    auto& open = site.gameObject().AddComponent<Utils::OpenURL>();
    open.url = values.websiteUrl;
    open.button = &site;

    auto& facebook = button("FacebookButton", "ShareFacebook", "facebookIcon", 87);
    auto& vk = button("VkButton", "ShareVk", "vkIcon", 261);
    auto& twitter = button("TwitterButton", "ShareTwitter", "twitterIcon", 435);
    auto& share = row.AddComponent<Utilites::ShareRefs>();
    share.title = values.shareTitle;
    share.description = values.shareDescription;
    share.facebookButton = &facebook;
    share.vkButton = &vk;
    share.twitterButton = &twitter;
    share.links = values.links;
}

}  // namespace Quillomb::Content
