/*
 * Builds the bonus offer with its two timers on the HUD and the rewarded-video window on the
 * canvas, then hands their parts to the two controllers. The offer's controller sits on the object
 * that holds the buttons, while the video's controller waits on a separate root object until the
 * builder is activated.
 */
#include "content/RewardScreens.h"

#include "ads/ButtonInterractibleAnimation.h"
#include "ads/RewardedVideoScreen.h"
#include "ads/StatRewardController.h"
#include "content/Amounts.h"

namespace Quillomb::Content {

namespace {

// A HUD bonus timer: a caption and the time left, hidden until a bonus runs.
GameObject& Timer(SceneBuilder& b, Transform& hud, const std::string& name,
                  const std::string& captionKey, Vector2 position, Engine::Color color,
                  Engine::Text*& timeLabel) {
    // The timer's object is returned for showing and hiding, and the label for the time left comes
    // back through timeLabel. Caption and time meet at x = 65 and together span -165 to 165 of the
    // 340-wide backing.
    GameObject& timer = b.Ui(hud, name, kTop, position, {340, 56});
    auto& backing = timer.AddComponent<Engine::Image>();
    StylePanel(b.Theme(), backing, PanelKind::HudBacking);
    // Set after StylePanel so that this tint is the one that stays: half of each colour channel,
    // so 0.8 becomes 0.4, at 85% opacity.
    backing.color = Engine::Color(color.r * 0.5f, color.g * 0.5f, color.b * 0.5f, 0.85f);
    backing.raycastTarget = false;
    auto& caption = b.Label(timer.transform(), "Caption", b.Texts().Get(captionKey), kCenter,
                            {-50, 0}, {230, 50}, TextRole::Small);
    timeLabel =
        &b.Label(timer.transform(), "TimeText", "", kCenter, {115, 0}, {100, 50}, TextRole::Body);
    caption.raycastTarget = false;
    timeLabel->raycastTarget = false;
    timer.SetActive(false);
    return timer;
}

}  // namespace

RewardScreens BuildRewardScreens(SceneBuilder& b, const SceneContent& content, Transform& canvas,
                                 Transform& hud) {
    RewardScreens out;
    // The offer: two buttons that slide in from the left edge, and the bonus timers.
    GameObject& offerObject = b.Ui(hud, "BonusOffer", kStretch);
    // Both buttons share one place, 150 to the left of the screen's left edge, so showing them
    // together would put one over the other.
    auto& invincible = b.Button(offerObject.transform(), "InvincibilityOffer", "TakeInvincibility",
                                kLeftMiddle, {-150, 60}, {260, 90});
    auto& energetic = b.Button(offerObject.transform(), "EnergyOffer", "TakeEnergy", kLeftMiddle,
                               {-150, 60}, {260, 90});
    for (Engine::Button* button : {&invincible, &energetic}) {
        MarkVideoButton(b, *button);
        // Each button starts both disabled and hidden, so it has to be made active as well as
        // interactable before it can be pressed.
        button->interactable = false;
        button->gameObject().AddComponent<Ad::ButtonInterractibleAnimation>();
        button->gameObject().SetActive(false);
    }
    // Being on the buttons' parent, the controller keeps running while either button is inactive.
    auto& offer = offerObject.AddComponent<Ad::StatRewardController>();
    offer.rewardInvincibility = &invincible;
    offer.rewardInfiniteEnergy = &energetic;
    Engine::Text* invincibleTime = nullptr;
    Engine::Text* energyTime = nullptr;
    offer.timerInvincibility = Timer(b, hud, "InvincibilityTimer", "BonusInvincibility",
                                     {-200, -120}, b.Theme().colours.xp, invincibleTime);
    offer.timerInfiniteEnergy = Timer(b, hud, "EnergyTimer", "BonusEnergy", {200, -120},
                                      b.Theme().colours.energy, energyTime);
    // Timer fills these two pointers, so they can be copied only after both calls above.
    offer.timerInvincibilityText = invincibleTime;
    offer.timerInfiniteEnergyText = energyTime;
    offer.secondsBeforeRewardSuggestion = content.values.secondsBeforeRewardSuggestion;
    out.offer = &offer;

    // The rewarded video: over everything else, closable.
    GameObject& videoWindow = b.Panel(canvas, "RewardedVideoWindow", false);
    // The panel comes with the dimmed backdrop's style; full opacity keeps the game from showing
    // through the video.
    videoWindow.GetComponent<Engine::Image>()->color.a = 1;
    auto& countdown = b.Label(videoWindow.transform(), "CountdownText", "", kCenter, {0, 40},
                              {900, 100}, TextRole::Title);
    auto& closeVideo = b.Button(videoWindow.transform(), "CloseVideoButton", "CloseVideo",
                                kTopRight, {-170, -70}, {300, 90}, ButtonKind::Close);
    auto& video = b.Waiting("RewardedVideoScreen").AddComponent<Ad::RewardedVideoScreen>();
    video.window = videoWindow;
    video.countdownText = &countdown;
    video.closeButton = &closeVideo;
    out.video = &video;

    return out;
}

}  // namespace Quillomb::Content
