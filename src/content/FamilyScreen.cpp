#include "content/FamilyScreen.h"

#include "content/HudScreen.h"
#include "family/FamilyElement.h"
#include "family/FamilyInfoController.h"
#include "family/FamilyMenuFitter.h"
#include "hud/GUITextFadeOut.h"
#include "play/GameTimeController.h"

namespace Quillomb::Content {

namespace {

Engine::Text& CardLabel(SceneBuilder& b, Transform& card, const std::string& name,
                        const std::string& text, Vector2 at, Vector2 size,
                        TextRole role = TextRole::Body) {
    auto& label = b.Label(card, name, text, kTopLeft, at, size, role);
    label.raycastTarget = false;
    return label;
}

// The entry template: a card whose parts sit at fixed places from its upper left corner, so
// that they keep their places in both of the fitter's card sizes.
GameObject& BuildEntryTemplate(SceneBuilder& b, Transform& parent) {
    GameObject& card = b.Ui(parent, "FamilyElementTemplate", kCenter, {}, {460, 860});
    StylePanel(b.Theme(), card.AddComponent<Engine::Image>(), PanelKind::Card);
    Transform& t = card.transform();
    auto& e = card.AddComponent<Family::FamilyElement>();

    e.nameText = &CardLabel(b, t, "NameText", "", {230, -40}, {420, 50}, TextRole::Body);
    e.charNameText = &CardLabel(b, t, "CharNameText", "", {230, -40}, {420, 50}, TextRole::Body);
    e.avatar = &b.Ui(t, "Avatar", kTopLeft, {90, -140}, {120, 120}).AddComponent<Engine::Image>();
    e.avatar->raycastTarget = false;
    // The player's portrait, taken by PlayerCustomization.
    e.playerAvatarSprite = "playerPortrait";
    e.playerAvatarColor = Engine::Color::white();  // the portrait as rendered
    auto portrait = [&](const char* name, const char* sprite, Engine::Color color) {
        GameObject& go = b.Ui(t, name, kTopLeft, {90, -140}, {120, 120});
        auto& image = go.AddComponent<Engine::Image>();
        image.sprite = sprite;
        image.color = color;
        go.SetActive(false);  // only lends its picture to the avatar
        return &image;
    };
    e.cosortAvatar = portrait("ConsortAvatar", "consortAvatar", b.Theme().colours.female);
    e.babyAvatar = portrait("BabyAvatar", "babyAvatar", b.Theme().colours.heading);
    auto& male = CardLabel(b, t, "Male", b.Texts().Get("FamilyMale"), {300, -100}, {200, 40},
                           TextRole::Small);
    male.color = b.Theme().colours.male;
    e.maleGameObject = &male.gameObject();
    auto& female = CardLabel(b, t, "Female", b.Texts().Get("FamilyFemale"), {300, -100}, {200, 40},
                             TextRole::Small);
    female.color = b.Theme().colours.female;
    e.femaleGameObject = &female.gameObject();

    GameObject& input = b.Ui(t, "NameInput", kTopLeft, {300, -160}, {300, 56});
    auto& inputBack = input.AddComponent<Engine::Image>();
    StylePanel(b.Theme(), inputBack, PanelKind::Card);
    inputBack.color = b.Theme().colours.input;
    auto& field = input.AddComponent<Engine::InputField>();
    field.targetGraphic = &inputBack;
    field.SetCharacterLimit(16);
    auto& inputText =
        b.Label(input.transform(), "Text", "", kStretch, {}, {-16, 0}, TextRole::Body);
    inputText.color = b.Theme().colours.inputText;
    inputText.raycastTarget = false;
    e.nameInput = &field;
    e.nameInputText = &inputText;

    CardLabel(b, t, "LevelLabel", b.Texts().Get("FamilyLevel"), {110, -230}, {180, 44});
    e.currentLevelText = &CardLabel(b, t, "LevelText", "", {260, -230}, {100, 44}, TextRole::Body);
    GameObject& xp = b.Ui(t, "ExperienceTextContainer", kTopLeft, {230, -280}, {460, 44});
    e.experienceTextContainer = &xp;
    CardLabel(b, xp.transform(), "XpLabel", b.Texts().Get("FamilyXp"), {110, -22}, {180, 44});
    e.xpToGetNextLvlText =
        &CardLabel(b, xp.transform(), "XpText", "", {190, -22}, {140, 44}, TextRole::Body);

    GameObject& points =
        b.Ui(t, "AvailableSkillPointsTextContainer", kTopLeft, {301, -325}, {100, 0});
    e.availableSkillPointsTextContainer = points.GetComponent<Engine::RectTransform>();
    e.availableSkillPtsText = &b.Label(points.transform(), "AvailableSkillPointsText", "", kCenter,
                                       {95, -30}, {300, 80}, TextRole::Body);
    e.availableSkillPtsText->raycastTarget = false;
    auto& icon = b.Ui(points.transform(), "SkillPointsIcon", kCenter, {100, -95}, {141.7f, 46.9f})
                     .AddComponent<Engine::Image>();
    icon.sprite = "skillPointsIcon";
    icon.color = b.Theme().colours.coins;
    icon.preserveAspect = true;
    icon.raycastTarget = false;

    auto skillRow = [&](const char* button, const char* key, const char* label, float y,
                        Engine::Ref<Engine::Button>& outButton,
                        Engine::Ref<Engine::Text>& outText) {
        outButton = &b.Button(t, button, key, kTopLeft, {130, y}, {220, 60});
        outText = &CardLabel(b, t, label, "", {330, y}, {100, 50}, TextRole::Body);
    };
    skillRow("AddAttackButton", "FamilyAttack", "AttackPoints", -540, e.addAttackSkillBtn,
             e.attackSkillPtsText);
    skillRow("AddEnergyButton", "FamilyEnergy", "EnergyPoints", -620, e.addEnergySkillBtn,
             e.energySkillPtsText);
    skillRow("AddLifeButton", "FamilyLife", "LifePoints", -700, e.addLifeSkillBtn,
             e.lifeSkillPtsText);
    e.feedBtn = &b.Button(t, "FeedButton", "FamilyFeed", kTopLeft, {120, -790}, {200, 60});
    e.makeBabyBtn =
        &b.Button(t, "MakeBabyButton", "FamilyMakeBaby", kTopLeft, {340, -790}, {200, 60});
    card.SetActive(false);  // a template: copies are made of it
    return card;
}

}  // namespace

Family::FamilyInfoController& BuildFamilyScreen(SceneBuilder& b, Transform& canvas,
                                                Engine::Button& openButton,
                                                Game::GameTimeController* time) {
    GameObject& root = b.Panel(canvas, "FamilyScreen", false);
    GameObject& panel = b.Ui(root.transform(), "FamilyPanel", kStretch);
    b.Label(panel.transform(), "Title", b.Texts().Get("Family"), kTop, {0, -60}, {600, 80},
            TextRole::Heading, TextTone::Heading);
    auto& close = b.Button(panel.transform(), "CloseButton", "Close", kTopRight, {-120, -50},
                           {210, 72}, ButtonKind::Close);
    GameObject& container = b.Ui(panel.transform(), "Container", kCenter, {0, -50}, {0, 0});
    GameObject& entry = BuildEntryTemplate(b, panel.transform());

    GameObject& line = b.Ui(panel.transform(), "MessageLine", kTop, {0, -120}, {1400, 50});
    line.SetActive(false);
    auto& lineText = b.Label(line.transform(), "Text", "", kStretch, {}, {}, TextRole::Body);
    lineText.color = b.Theme().colours.heading;
    lineText.raycastTarget = false;
    auto& fade = root.AddComponent<Game::GUITextFadeOut>();
    fade.textUI = &lineText;
    fade.objectToFade = line;

    GameObject& go = b.Waiting("FamilyInfoController");
    auto& screen = go.AddComponent<Family::FamilyInfoController>();
    auto& fitter = go.AddComponent<FamilyMenuFitter>();
    fitter.familyInfoController = &screen;
    screen.rectFamily = panel.GetComponent<Engine::RectTransform>();
    screen.textMessage = &fade;
    screen.familyElementPrefab = entry;
    screen.familyGameobject = root;
    screen.container = &container.transform();
    screen.openButton = &openButton;
    screen.closeButton = &close;
    screen.time = time;
    screen.familyMenuFitter = &fitter;
    return screen;
}

}  // namespace Quillomb::Content
