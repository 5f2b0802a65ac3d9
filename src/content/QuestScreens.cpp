/*
 * Builds the quest windows and HUD labels and wires them to the four controllers that run them.
 * Each window is a framed box on a dimmed panel that starts inactive, while the controllers sit on
 * root objects of their own that stay inactive until the caller runs b.Activate(), so their
 * references must be filled in before that. The quest GUI controller leads on to the others: it is
 * given the lose and finish controllers, and the finish and level-up controllers each know both of
 * their windows. One game-time controller is shared by all four. The returned pointers own
 * nothing.
 */
#include "content/QuestScreens.h"

#include <array>

#include "content/Amounts.h"
#include "content/Icons.h"
#include "content/TextBacking.h"
#include "play/GameStateFinish.h"
#include "play/GameTimeController.h"
#include "play/LevelUpMenu.h"
#include "quests/QuestGUIController.h"
#include "quests/QuestLoseGUIController.h"

namespace Quillomb::Content {

namespace {

// A centred window of `size` on a dimmed full-screen panel; returns the window.
GameObject& Window(SceneBuilder& b, Transform& canvas, const std::string& name, Vector2 size) {
    // The dimmed panel is created inactive and the caller gets the frame inside it. Code that
    // shows or hides the window must therefore switch the frame's parent; switching the frame
    // alone would leave the inactive panel hiding everything.
    GameObject& panel = b.Panel(canvas, name, false);
    return b.Frame(panel.transform(), "Window", PanelKind::Window, kCenter, {}, size);
}

// Makes a row of three stars centred on the parent's top edge, with a negative y placing it below
// that edge. For i = 0, 1, 2 the x offsets are -110, 0 and 110, so stars 80 wide stand 30 apart.
// The array runs from left to right.
std::array<Engine::Ref<Engine::Image>, 3> Stars(SceneBuilder& b, Transform& parent, float y) {
    std::array<Engine::Ref<Engine::Image>, 3> stars;
    for (int i = 0; i < 3; ++i) {
        auto& star = b.Ui(parent, "Star" + std::to_string(i + 1), kTop,
                          {static_cast<float>(i - 1) * 110, y}, {80, 80})
                         .AddComponent<Engine::Image>();
        star.sprite = "xpIcon";
        star.preserveAspect = true;
        star.color = b.Theme().colours.coins;
        star.raycastTarget = false;
        stars[static_cast<std::size_t>(i)] = &star;
    }
    return stars;
}

}  // namespace

QuestScreens BuildQuestScreens(SceneBuilder& b, Transform& canvas, Transform& hud,
                               Game::GameTimeController& time) {
    QuestScreens out;
    Engine::TextService& texts = b.Texts();
    // The goal text on a backing of its own, shown only with the text.
    GameObject& missionBacking =
        b.Frame(hud, "MissionBacking", PanelKind::HudBacking, kTop, {0, -130}, {1040, 76});
    // Neither the backing nor the text takes pointer hits, so this strip does not block touches
    // meant for what lies under it.
    missionBacking.GetComponent<Engine::Image>()->raycastTarget = false;
    // With stretched anchors the size is added to the parent's, so -24 makes the text 1040 - 24 =
    // 1016 wide, inside the backing's edges.
    auto& mission = b.Label(missionBacking.transform(), "MissionText", "", kStretch, {}, {-24, 0},
                            TextRole::Body);
    mission.raycastTarget = false;
    mission.gameObject().SetActive(false);
    // The component sits on the backing's object, which stays active while the text's object is
    // switched off. On the text's own object it would be switched off together with the text.
    auto& backing = missionBacking.AddComponent<TextBacking>();
    backing.text = &mission;
    backing.backing = missionBacking.GetComponent<Engine::Image>();
    auto& countdown =
        b.Label(hud, "RaceCountdownText", "", kCenter, {0, 120}, {600, 200}, TextRole::Title);
    countdown.gameObject().SetActive(false);
    out.raceCountdown = &countdown;

    // The offer: the title over all; the giver's picture on the left, the description, what
    // the quest pays and the buttons on the right (regrouped for each orientation by the
    // offer's fitter).
    GameObject& offer = Window(b, canvas, "QuestProposalWindow", {1100, 560});
    Transform& o = offer.transform();
    // Anchored to both top corners, so the title follows the window's width less 80: 1020 in a
    // window of 1100.
    auto& questTitle = b.Label(o, "QuestTitle", "", {{0, 1}, {1, 1}}, {0, -55}, {-80, 80},
                               TextRole::Heading, TextTone::Heading);
    // The picture spans x from -490 to -170 and the description beside it from -120 to 480, which
    // leaves a gap of 50 in a window reaching from -550 to 550.
    auto& avatar =
        b.Ui(o, "GiverAvatar", kCenter, {-330, 40}, {320, 320}).AddComponent<Engine::RawImage>();
    auto& questText = b.Label(o, "QuestText", "", kCenter, {180, 60}, {600, 260}, TextRole::Body);
    GameObject& rewardRow = b.Ui(o, "RewardRow", {{0, 0}, {1, 0}}, {0, 170}, {0, 64});
    // Captions take text already looked up, whereas b.Button below takes the key itself and looks
    // it up.
    auto& rewardCaption =
        b.Label(rewardRow.transform(), "RewardCaption", texts.Get("questRewardTitle"), kCenter,
                {-250, 0}, {240, 64}, TextRole::Body, TextTone::Muted);
    rewardCaption.alignment = Engine::TextAnchor::MiddleRight;
    auto& rewardCoins = AmountLabel(b, rewardRow.transform(), "RewardCoins", AmountKind::Coins,
                                    kCenter, {-20, 0}, {190, 56});
    auto& rewardXp = AmountLabel(b, rewardRow.transform(), "RewardXp", AmountKind::Xp, kCenter,
                                 {200, 0}, {190, 56});
    auto& accept = b.Button(o, "AcceptButton", "questAccept", kCenter, {120, -200}, {240, 72},
                            ButtonKind::Primary);
    auto& cancel = b.Button(o, "CancelButton", "questCancel", kCenter, {400, -200}, {240, 72},
                            ButtonKind::Close);

    GameObject& lose = Window(b, canvas, "QuestLoseWindow", {900, 420});
    Transform& l = lose.transform();
    b.Label(l, "Title", texts.Get("questFailed"), kTop, {0, -70}, {800, 70}, TextRole::Heading,
            TextTone::Bad);
    auto& loseText = b.Label(l, "LoseText", "", kCenter, {0, 20}, {800, 120}, TextRole::Body);
    auto& loseContinue = b.Button(l, "ContinueButton", "Continue", kCenter, {0, -140});

    GameObject& win = Window(b, canvas, "QuestWinWindow", {900, 640});
    Transform& w = win.transform();
    b.Label(w, "Title", texts.Get("questComplete"), kTop, {0, -60}, {800, 70}, TextRole::Heading,
            TextTone::Heading);
    auto winStars = Stars(b, w, -160);
    // What the win paid, coins and XP, each beside its icon.
    auto& coinsCaption = b.Label(w, "CoinsCaption", texts.Get("questRewardCoins"), kCenter,
                                 {-130, 60}, {300, 56}, TextRole::Body, TextTone::Muted);
    // Right-aligned so that the words end next to their number: the caption's box ends at x = 20
    // and the amount's begins at 30.
    coinsCaption.alignment = Engine::TextAnchor::MiddleRight;
    auto& money =
        AmountLabel(b, w, "MoneyAmount", AmountKind::Coins, kCenter, {130, 60}, {200, 56});
    // The object holding the returned text gets a name other than the one passed to AmountLabel,
    // so a search by name for the number must use this one.
    money.gameObject().name = "MoneyText";
    auto& xpCaption = b.Label(w, "XpCaption", texts.Get("questRewardXp"), kCenter, {-130, -10},
                              {300, 56}, TextRole::Body, TextTone::Muted);
    xpCaption.alignment = Engine::TextAnchor::MiddleRight;
    auto& xp = AmountLabel(b, w, "XpAmount", AmountKind::Xp, kCenter, {130, -10}, {200, 56});
    xp.gameObject().name = "XpText";
    auto& doubleReward =
        b.Button(w, "DoubleRewardButton", "questDoubleReward", kCenter, {0, -120}, {480, 72});
    MarkVideoButton(b, doubleReward);
    auto& resume =
        b.Button(w, "ResumeButton", "Continue", kCenter, {0, -220}, {240, 72}, ButtonKind::Primary);

    GameObject& levelUp = Window(b, canvas, "LevelUpWindow", {900, 560});
    Transform& u = levelUp.transform();
    auto upStars = Stars(b, u, -80);
    auto& message = b.Label(u, "LevelUpMessage", "", kCenter, {0, 40}, {800, 70}, TextRole::Heading,
                            TextTone::Heading);
    b.Label(u, "NextLevelCaption", texts.Get("nextLevelXp"), kCenter, {-120, -50}, {460, 50},
            TextRole::Body);
    auto& next = b.Label(u, "NextLevelValue", "", kCenter, {220, -50}, {200, 50}, TextRole::Body,
                         TextTone::Xp);
    auto& close = b.Button(u, "CloseButton", "Close", kCenter, {0, -190});

    // The controllers are kept outside the windows they control, so hiding a window does not
    // switch off its controller.
    auto& gui = b.Waiting("QuestGUIController").AddComponent<Data::Levels::QuestGUIController>();
    auto& loseGui =
        b.Waiting("QuestLoseGUIController").AddComponent<Data::Levels::QuestLoseGUIController>();
    auto& finish = b.Waiting("GameStateFinish").AddComponent<Game::GameStateFinish>();
    auto& levelUpMenu = b.Waiting("LevelUpMenu").AddComponent<Game::LevelUpMenu>();

    gui.missionText = &mission;
    gui.timeController = &time;
    // The parent is the dimmed panel made by Window, so the backdrop and the frame appear and
    // vanish together. The other windows are handed over the same way.
    gui.questProposalWindow = offer.transform().parent()->gameObject();
    gui.questText = &questText;
    gui.acceptButton = &accept;
    gui.cancelButton = &cancel;
    gui.giverAvatar = &avatar;
    gui.questTitle = &questTitle;
    gui.rewardCoinsText = &rewardCoins;
    gui.rewardXpText = &rewardXp;
    gui.loseGUIController = &loseGui;
    gui.winMenu = &finish;

    loseGui.gameTime = &time;
    loseGui.loseGUIwindow = lose.transform().parent()->gameObject();
    loseGui.loseText = &loseText;
    loseGui.continueButton = &loseContinue;

    finish.winMenu = win.transform().parent()->gameObject();
    finish.levelUpMenu = levelUp.transform().parent()->gameObject();
    finish.time = &time;
    finish.moneyText = &money;
    finish.xpText = &xp;
    finish.resumeButton = &resume;
    finish.doubleRewardButton = &doubleReward;
    finish.resumeButtonRectTr = resume.GetComponent<Engine::RectTransform>();
    finish.stars = winStars;

    // Reads the reference set on the finish controller above, so that assignment has to come
    // first.
    levelUpMenu.winmenu = finish.winMenu;
    levelUpMenu.gameTime = &time;
    levelUpMenu.close = &close;
    levelUpMenu.closeRectTr = close.GetComponent<Engine::RectTransform>();
    levelUpMenu.levelUpMessage = &message;
    levelUpMenu.nextLevelTextValue = &next;
    levelUpMenu.lvlUpMenu = levelUp.transform().parent()->gameObject();
    levelUpMenu.stars = upStars;

    out.gui = &gui;
    out.lose = &loseGui;
    out.finish = &finish;
    out.levelUp = &levelUpMenu;
    return out;
}

}  // namespace Quillomb::Content
