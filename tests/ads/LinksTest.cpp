/*
 * Checks the outgoing link buttons and a few small button effects without opening a browser. Link
 * components build an address from a StoreLinks value, and a replaced application launcher records
 * what a click would have opened. Since one address is often carried as a query value inside
 * another, most of the expectations concern percent-encoding. The remaining tests step frames to
 * follow a fading button and a cycling label, and confirm that marker components leave their
 * object alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ButtonTransparency.h"
#include "ads/ChangeButtonText.h"
#include "ads/CrossPromoRef.h"
#include "ads/RateApp.h"
#include "ads/ShareRefs.h"
#include "engine/app/Application.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectables.h"

namespace {

using Quillomb::Utilites::ShareRefs;
using Quillomb::Utils::StoreLinks;

// Placeholder hosts keep the expected addresses independent of the real ones. The application id
// becomes the `id` value of the store address, as in `kStore`.
StoreLinks Links() {
    StoreLinks links;
    links.storeHost = "https://play.example.com";
    links.appId = "com.example.game";
    links.facebookHost = "https://m.facebook.example";
    links.vkHost = "https://vk.example";
    links.twitterPage = "https://twitter.example/maker";
    return links;
}

// The addresses the opener was handed, one argument each.
struct Opened {
    std::vector<std::string> urls;
    // The launcher captures `this`, so an Opened object must not be moved and must outlive the
    // last click. It expects exactly two arguments with the address last, which shows that an
    // address is passed whole and not split at special characters.
    explicit Opened(Engine::World& world) {
        world.Service<Engine::Application>().SetLauncher(
            [this](const std::vector<std::string>& argv, std::string*) {
                EXPECT_EQ(argv.size(), 2u);
                urls.push_back(argv.back());
                return true;
            });
    }
};

// The store address as it looks when it is itself a query value: `:` becomes %3A, `/` %2F, `?` %3F
// and `=` %3D, so none of them can be read as part of the outer address.
constexpr const char* kStore =
    "https%3A%2F%2Fplay.example.com%2Fstore%2Fapps%2Fdetails%3Fid%3Dcom.example.game";

TEST(ShareLinks, EveryQueryValueIsEncodedSoATitleWithAnAmpersandStaysOneValue) {
    Engine::World world;
    auto& share = world.CreateObject("Share").AddComponent<ShareRefs>();
    share.links = Links();
    // Set by hand because this test never steps a frame; in the button test below it is filled
    // from the links.
    share.bundle = share.links.appId;
    // A title or description that isn't given leaves its parameter out altogether. In "Wolf & Fox"
    // the spaces become %20 and the ampersand %26; a raw `&` would end the title there and start a
    // new parameter.
    struct Case {
        std::string title, description, vk;
    } cases[] = {
        {"", "", std::string("https://vk.example/share.php?url=") + kStore},
        {"Wolf", "", std::string("https://vk.example/share.php?url=") + kStore + "&title=Wolf"},
        {"Wolf & Fox", "",
         std::string("https://vk.example/share.php?url=") + kStore + "&title=Wolf%20%26%20Fox"},
        {"", "Hunt=eat?#1",
         std::string("https://vk.example/share.php?url=") + kStore +
             "&description=Hunt%3Deat%3F%231"},
    };
    for (const auto& c : cases) {
        share.title = c.title;
        share.description = c.description;
        EXPECT_EQ(share.GetVkURL(), c.vk) << c.title << "|" << c.description;
    }
    EXPECT_EQ(share.GetFacebookURL(),
              std::string("https://m.facebook.example/sharer.php?u=") + kStore);
    // Letters, digits and `-`, `_`, `.`, `~` are unreserved in addresses and must pass through
    // unchanged.
    EXPECT_EQ(StoreLinks::EscapeQueryValue("a-b_c.d~e"), "a-b_c.d~e");
    // Encoding works on bytes, not characters: `ä` is the two UTF-8 bytes C3 and A4, so it yields
    // two escapes. This source file therefore has to stay UTF-8.
    EXPECT_EQ(StoreLinks::EscapeQueryValue("Läufer"), "L%C3%A4ufer");
}

TEST(ShareLinks, ButtonsOpenTheirAddressesAndAMissingOneLeavesTheOthersWorking) {
    Engine::World world;
    Opened opened(world);
    auto& go = world.CreateObject("Links");
    // Kept inactive while three components are added and wired, so they all start together with
    // their links and buttons present.
    go.SetActive(false);
    auto& facebook = world.CreateObject("Facebook").AddComponent<Engine::Button>();
    auto& twitter = world.CreateObject("Twitter").AddComponent<Engine::Button>();
    auto& share = go.AddComponent<ShareRefs>();
    share.links = Links();
    share.facebookButton = &facebook;
    share.twitterButton = &twitter;  // no VK button
    auto& rate = go.AddComponent<Quillomb::Utils::RateApp>();
    rate.links = Links();
    // RateApp is given no button; it uses the one on its own object, which therefore has to be
    // there before the object is activated.
    go.AddComponent<Engine::Button>();
    auto& promo = go.AddComponent<Quillomb::Utils::CrossPromoRef>();
    promo.links = Links();
    // The bundle name contains `&` and `=` on purpose. Both must arrive encoded, or `x=1` would
    // become a separate parameter of the store address.
    promo.playMarketBundle = "com.example.other&x=1";
    auto& promoButton = world.CreateObject("Promo").AddComponent<Engine::Button>();
    promo.button = &promoButton;
    go.SetActive(true);
    world.Step(0.01);
    EXPECT_EQ(share.bundle, "com.example.game");
    facebook.Click();
    twitter.Click();
    go.GetComponent<Engine::Button>()->Click();
    promoButton.Click();
    EXPECT_EQ(opened.urls,
              (std::vector<std::string>{
                  std::string("https://m.facebook.example/sharer.php?u=") + kStore,
                  "https://twitter.example/maker",
                  "https://play.example.com/store/apps/details?id=com.example.game",
                  "https://play.example.com/store/apps/details?id=com.example.other%26x%3D1"}));
}

TEST(ButtonFade, RestsDimmedIsOpaqueWhileHeldAndAReleaseMidFadeReversesFromThere) {
    Engine::World world;
    auto& go = world.CreateObject("Button");
    go.AddComponent<Engine::Button>();
    auto& fade = go.AddComponent<ButtonTransparency>();
    // 30 frames of 0.02 s, or 0.6 s, leave enough time to settle at the resting alpha. The
    // CanvasGroup read next isn't added by the test; the fade component provides it.
    world.Run(30, 0.02);
    auto* group = go.GetComponent<Engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->alpha, 0.6f);
    fade.OnPointerDown();
    world.Run(20, 0.02);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    fade.OnPointerUp();
    // Only 0.1 s after the release, so the alpha is caught between its two ends. The next press is
    // then one frame long, which must raise it a little without jumping to 1.
    world.Run(5, 0.02);
    const float mid = group->alpha;
    EXPECT_LT(mid, 1);
    EXPECT_GT(mid, 0.6f);
    fade.OnPointerDown();
    world.Step(0.02);
    EXPECT_GT(group->alpha, mid);  // from where it was, not from the dimmed end
    EXPECT_LT(group->alpha, 1);
}

TEST(CyclingLabel, ShowsEachEntryInTurnAndStartsAgain) {
    Engine::World world;
    auto& go = world.CreateObject("Button");
    auto& label = world.CreateObject("Text", &go.transform()).AddComponent<Engine::Text>();
    auto& cycle = go.AddComponent<ChangeButtonText>();
    cycle.AnimationNames = {"a", "b", "c"};
    // The first frame selects an entry but the label is not checked yet: the first ChangeText
    // below must still show "a", not skip to "b".
    world.Step(0.01);
    EXPECT_EQ(cycle.AnimationSelected, "a");
    std::string shown;
    // Five calls over three entries pass the end once, giving a, b, c and then a, b again.
    for (int i = 0; i < 5; ++i) {
        cycle.ChangeText();
        shown += label.text;
    }
    EXPECT_EQ(shown, "abcab");
}

}  // namespace

// The store and web-portal markers of other builds hold their values and do nothing here.
#include "ads/ChangeImageForAMAZON.h"
#include "ads/HiResScreenShot.h"
#include "ads/SetInactiveForAMAZON.h"
#include "ads/WEB_DisableGameobject.h"
#include "ads/web/CrazyGamesAdController.h"
#include "ads/web/GameDistRewardButton.h"
#include "ads/web/GameDistributionController.h"
#include "ads/web/PokiAd.h"
#include "ads/web/PokiInitialization.h"
#include "ads/web/PokiRewardButton.h"

namespace {

TEST(OtherBuildMarkers, LeaveTheirObjectsAsTheyAre) {
    Engine::World world;
    auto& go = world.CreateObject("Marked");
    go.AddComponent<Quillomb::Utils::ChangeImageForAMAZON>().amazonVersionSprite = "amazon";
    go.AddComponent<Quillomb::Utils::SetInactiveForAMAZON>();
    go.AddComponent<Quillomb::Utils::WEB_DisableGameobject>();
    EXPECT_EQ(go.AddComponent<Quillomb::Utils::HiResScreenShot>().resWidth, 1920);
    go.AddComponent<Quillomb::Ad::Poki::PokiAd>();
    go.AddComponent<Quillomb::Ad::Poki::PokiInitialization>();
    go.AddComponent<Quillomb::Ad::Poki::PokiRewardButton>();
    go.AddComponent<Quillomb::Ad::GameDist::GameDistRewardButton>();
    go.AddComponent<Quillomb::Ad::GameDist::GameDistributionController>();
    // The reward is a component of the same object, and the controller's list only refers to it.
    go.AddComponent<Quillomb::Ad::CrazyGamesAdController>().crazyGamesRewards.emplace_back(
        &go.AddComponent<Quillomb::Ad::CrazyGamesReward>());
    // One second of frames gives each marker the chance to act. The object must stay active and
    // the log empty, so even a warning would fail the test.
    world.Run(10, 0.1);
    EXPECT_TRUE(go.activeSelf());
    EXPECT_TRUE(world.log().Entries().empty());
}

}  // namespace
