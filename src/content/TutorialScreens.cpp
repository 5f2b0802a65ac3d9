#include "content/TutorialScreens.h"

#include <string>
#include <vector>

#include "hud/GameMessage.h"
#include "play/GameTimeController.h"
#include "tutorial/ButtonTipTutorial.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialTipAfterFinishingFirstMission.h"
#include "tutorial/TutorialTipAfterMakingFamily.h"

namespace Quillomb::Content {

namespace {

using Game::TutorialStep;

// The element `name` anywhere under `parent` (the HUD groups some of its elements in columns).
Engine::RectTransform* Rect(Transform* parent, std::string_view name) {
    if (!parent) return nullptr;
    if (Transform* t = parent->Find(name))
        return t->gameObject().GetComponent<Engine::RectTransform>();
    for (int i = 0; i < parent->childCount(); ++i)
        if (Engine::RectTransform* found = Rect(parent->GetChild(i), name)) return found;
    return nullptr;
}

Engine::RectTransform* Rect(Engine::Button* button) {
    return button ? button->GetComponent<Engine::RectTransform>() : nullptr;
}

// A message step with `key` as its text and, unless `withShortLine` is false, key + "Short" as
// its short line. Every step's message pauses the game, so its pulse runs in real time.
TutorialStep Message(const std::string& key, bool withShortLine = true) {
    TutorialStep step;
    step.localizationMessage = key;
    if (withShortLine) step.shortLocalizationMessage = key + "Short";
    step.timeIndependent = true;
    return step;
}

// A step that asks for an action: its message is a hint over the running game, and only the
// action goes on.
TutorialStep Action(const std::string& key, Engine::RectTransform* control) {
    TutorialStep step = Message(key);
    step.waitsForAction = true;
    step.pointAt = {control};
    return step;
}

std::vector<TutorialStep> MainSteps(const TutorialSceneRefs& refs) {
    std::vector<Engine::Ref<GameObject>> nextButtons;
    if (refs.message.message)
        for (Engine::Button* b :
             {refs.message.message->closeButton.get(), refs.message.message->closeButton2.get()})
            if (b) nextButtons.emplace_back(&b->gameObject());

    // The touch controls are framed on a touch screen; on a desktop they stay hidden, and so do
    // their frames.
    std::vector<TutorialStep> steps;
    steps.push_back(Action("tutorialMove", Rect(refs.canvas, "JoystickBackground")));
    steps.push_back(Action("tutorialAttack", Rect(refs.canvas, "AttackButton")));
    steps.push_back(Action("tutorialJump", Rect(refs.canvas, "JumpButton")));

    TutorialStep health = Message("tutorialVitals");
    health.objOnFirstPlane = Rect(refs.hud, "HealthBar");
    health.scaleObj = Rect(refs.hud, "EnergyBar");
    health.pointAt = {Rect(refs.hud, "HealthBar"), Rect(refs.hud, "EnergyBar")};
    steps.push_back(health);
    TutorialStep food = Message("tutorialFood");
    food.objOnFirstPlane = Rect(refs.hud, "FoodText");
    food.scaleObj = Rect(refs.hud, "CoinsText");
    food.pointAt = {Rect(refs.hud, "CoinsText"), Rect(refs.hud, "FoodText")};
    steps.push_back(food);
    TutorialStep quests = Message("tutorialQuests");
    quests.scaleObj = Rect(refs.hud, "TotalScores");
    quests.pointAt = {Rect(refs.hud, "TotalScores")};
    steps.push_back(quests);

    // Only the family button goes on: the message's own buttons step aside.
    TutorialStep open = Message("tutorialFamilyOpen");
    open.objOnFirstPlane = Rect(refs.familyButton);
    open.clickable = true;
    open.scaleObj = Rect(refs.familyButton);
    open.setInActiveElements = nextButtons;
    open.pointAt = {Rect(refs.familyButton)};
    steps.push_back(open);
    // The family screen is open: no message, its close button pulses.
    TutorialStep close;
    close.timeIndependent = true;
    close.scaleObj = Rect(refs.familyCloseButton);
    close.setActiveElements = nextButtons;
    close.pointAt = {Rect(refs.familyCloseButton)};
    steps.push_back(close);

    steps.push_back(Message("tutorialMate"));
    TutorialStep levels = Message("tutorialLevels");
    levels.pointAt = {Rect(refs.familyButton)};
    steps.push_back(levels);
    TutorialStep shop = Message("tutorialShop");
    shop.objOnFirstPlane = Rect(refs.hud, "ShopButton");
    shop.pointAt = {Rect(refs.hud, "ShopButton"), Rect(refs.hud, "FreePrizeButton")};
    steps.push_back(shop);
    steps.push_back(Message("tutorialEnd", false));
    return steps;
}

// A highlight frame: four bright bars around whatever it is stretched over (the tutorial
// parents it to the element it points at); it takes no touches.
Engine::RectTransform& PointerFrame(SceneBuilder& b, Transform& parent, int index) {
    GameObject& frame = b.Ui(parent, "TutorialPointer" + std::to_string(index + 1), kStretch);
    const Engine::Color color = b.Theme().colours.coins;
    constexpr float kBar = 6;
    const struct {
        const char* name;
        Anchors anchors;
        Vector2 size;
    } bars[] = {{"Top", {{0, 1}, {1, 1}}, {0, kBar}},
                {"Bottom", {{0, 0}, {1, 0}}, {0, kBar}},
                {"Left", {{0, 0}, {0, 1}}, {kBar, 0}},
                {"Right", {{1, 0}, {1, 1}}, {kBar, 0}}};
    for (const auto& bar : bars) {
        auto& image = b.Ui(frame.transform(), bar.name, bar.anchors, {}, bar.size)
                          .AddComponent<Engine::Image>();
        image.color = color;
        image.raycastTarget = false;
    }
    frame.SetActive(false);
    return *frame.GetComponent<Engine::RectTransform>();
}

// The bubble of the button tip: a rounded note above the food buttons.
GameObject& ButtonTipTemplate(SceneBuilder& b) {
    GameObject& tip = b.world().CreateTemplate("FoodButtonTip");
    auto& rect = tip.AddComponent<Engine::RectTransform>();
    rect.anchorMin = rect.anchorMax = {0.5f, 0.5f};
    rect.sizeDelta = {560, 150};
    auto& bubble = tip.AddComponent<Engine::Image>();
    StylePanel(b.Theme(), bubble, PanelKind::Card);
    bubble.color = b.Theme().colours.bubble;
    bubble.raycastTarget = false;  // taps go through to what lies under it
    auto& text = b.KeyLabel(tip.transform(), "Text", "tipFoodButtons", kStretch, {}, {-30, -20},
                            TextRole::Small);
    text.color = b.Theme().colours.bubbleText;
    text.raycastTarget = false;
    return tip;
}

// A tip window: a dimmed backdrop and a box with a text and an OK button.
GameObject& TipWindowTemplate(SceneBuilder& b, const std::string& name, const std::string& key) {
    GameObject& tip = b.world().CreateTemplate(name);
    auto& rect = tip.AddComponent<Engine::RectTransform>();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    StylePanel(b.Theme(), tip.AddComponent<Engine::Image>(), PanelKind::Backdrop);
    GameObject& box = b.Frame(tip.transform(), "Box", PanelKind::Window, kCenter, {}, {900, 420});
    b.KeyLabel(box.transform(), "Title", "tipTitle", kTop, {0, -60}, {820, 60}, TextRole::Heading,
               TextTone::Heading)
        .raycastTarget = false;
    b.KeyLabel(box.transform(), "Text", key, kCenter, {0, 10}, {820, 180}, TextRole::Body)
        .raycastTarget = false;
    b.Button(box.transform(), "OkButton", "tipOk", kCenter, {0, -150}, {240, 72},
             ButtonKind::Primary);
    return tip;
}

}  // namespace

Game::Tutorial& BuildTutorialScreens(World& world, const TutorialSceneRefs& refs) {
    SceneBuilder b(world);
    Game::GameMessage* message = refs.message.message;

    auto& tutorial = b.Waiting("Tutorial").AddComponent<Game::Tutorial>();
    tutorial.message = message;
    tutorial.joystickDragGesture = refs.player;
    if (message) {
        tutorial.nextStepButton = message->closeButton;
        tutorial.nextStepButton2 = message->closeButton2;
    }
    tutorial.familyButton = refs.familyButton;
    tutorial.familyCloseButton = refs.familyCloseButton;
    tutorial.skipButton = refs.message.skip;
    tutorial.tutorialSteps = MainSteps(refs);
    tutorial.tutorialWebSteps = {Message("tutorialWebControls", false),
                                 Message("tutorialWebHud", false),
                                 Message("tutorialWebEnd", false)};
    tutorial.tutorialMobileWebSteps = {Message("tutorialMobileWebControls", false)};
    tutorial.tutorialMobileWebSteps[0].pointAt = {Rect(refs.canvas, "JoystickBackground")};
    if (refs.canvas)
        for (int i = 0; i < 2; ++i)
            tutorial.pointers.emplace_back(&PointerFrame(b, *refs.canvas, i));

    // The button tip: above and left of the food buttons (clear of the touch screen's Attack and
    // Jump buttons), shared by both of them.
    if (refs.hud) {
        GameObject& place =
            b.Ui(*refs.hud, "FoodButtonTipPlace", {{1, 0}, {1, 0}}, {-760, 330}, {560, 150});
        GameObject& tipTemplate = ButtonTipTemplate(b);
        for (Engine::Button* button : {refs.eatButton, refs.pickUpButton}) {
            if (!button) continue;
            auto& tip = button->gameObject().AddComponent<ButtonTipTutorial>();
            tip.tipTransform = place.GetComponent<Engine::RectTransform>();
            tip.tutorialTipPrefab = tipTemplate;
            tip.tutorialKey = kFoodButtonTipKey;
        }
    }
    if (refs.canvas) {
        auto* canvasRect = refs.canvas->gameObject().GetComponent<Engine::RectTransform>();
        auto& quest =
            b.Waiting("TipAfterFirstQuest").AddComponent<TutorialTipAfterFinishingFirstMission>();
        quest.gameTimeController = refs.time;
        quest.tipTransform = canvasRect;
        quest.tutorialTipPrefab = TipWindowTemplate(b, kFirstQuestTipName, "tipFirstQuest");
        auto& family = b.Waiting("TipAfterFamily").AddComponent<TutorialTipAfterMakingFamily>();
        family.gameTimeController = refs.time;
        family.tipTransform = canvasRect;
        family.tutorialTipPrefab = TipWindowTemplate(b, kFamilyTipName, "tipFamily");
    }

    BuildSexAndNameDialog(b, refs, tutorial);
    b.Activate();
    return tutorial;
}

}  // namespace Quillomb::Content
