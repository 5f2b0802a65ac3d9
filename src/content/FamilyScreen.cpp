#include "content/FamilyScreen.h"

#include "content/Amounts.h"
#include "content/FamilyPortraits.h"
#include "content/HudScreen.h"
#include "content/Icons.h"
#include "family/FamilyElement.h"
#include "family/FamilyInfoController.h"
#include "family/FamilyMenuFitter.h"
#include "hud/GUITextFadeOut.h"
#include "menu/OrientationLayout.h"
#include "play/GameTimeController.h"

namespace Quillomb::Content {

namespace {

using Menu::RectPlacement;

Engine::Text& CardLabel(SceneBuilder& b, Transform& card, const std::string& name,
                        const std::string& text, Vector2 at, Vector2 size,
                        TextRole role = TextRole::Body, TextTone tone = TextTone::Normal) {
    auto& label = b.Label(card, name, text, kTopLeft, at, size, role, tone);
    label.raycastTarget = false;
    return label;
}

Engine::RectTransform& CardRect(Engine::Component& c) {
    return *c.GetComponent<Engine::RectTransform>();
}

Engine::RectTransform& CardRect(GameObject& go) {
    return *go.GetComponent<Engine::RectTransform>();
}

// Upright the cards stand one under the other, wide and low: every part has a second place
// there (Menu::OrientationLayout), from the card's upper left corner.
RectPlacement CardUpright(Vector2 at, Vector2 size, Vector2 pivot = {0.5f, 0.5f}) {
    return RectPlacement::At({0, 1}, at, size, pivot);
}

// The entry template: a card whose parts sit at fixed places from its upper left corner, so
// that they keep their places in both of the fitter's card sizes; upright they move to places
// of their own. The portrait, the name and the sex at the top; the level and XP; the skill
// points with what a "+1" spends; the three skills, each with its name, its points and its
// "+1"; feeding and making a baby.
GameObject& BuildEntryTemplate(SceneBuilder& b, Transform& parent) {
    GameObject& card =
        b.Frame(parent, "FamilyElementTemplate", PanelKind::Card, kCenter, {}, {460, 860});
    Transform& t = card.transform();
    auto& e = card.AddComponent<Family::FamilyElement>();
    auto& upright = card.AddComponent<Menu::OrientationLayout>();
    const TextTone heading = TextTone::Heading;

    e.nameText = &CardLabel(b, t, "NameText", "", {230, -40}, {420, 56}, TextRole::Body, heading);
    upright.Add(CardRect(*e.nameText), CardUpright({470, -45}, {460, 56}));
    e.charNameText = &CardLabel(b, t, "CharNameText", "", {230, -40}, {420, 56});
    upright.Add(CardRect(*e.charNameText), CardUpright({470, -45}, {460, 56}));
    GameObject& frame = b.Ui(t, "AvatarFrame", kTopLeft, {90, -150}, {140, 140});
    frame.AddComponent<Engine::Image>().color = b.Theme().colours.preview;
    upright.Add(CardRect(frame), CardUpright({125, -135}, {210, 210}));
    e.avatar =
        &b.Ui(frame.transform(), "Avatar", kStretch, {}, {-8, -8}).AddComponent<Engine::Image>();
    e.avatar->raycastTarget = false;
    e.avatar->preserveAspect = true;
    // The portraits: the player's taken by PlayerCustomization, the consort's and a baby's by
    // FamilyPortraits (the same pictures of the animals, under names of their own).
    e.playerAvatarSprite = "playerPortrait";
    e.playerAvatarColor = Engine::Color::white();
    auto portrait = [&](const char* name, const char* sprite) {
        GameObject& go = b.Ui(t, name, kTopLeft, {90, -150}, {140, 140});
        auto& image = go.AddComponent<Engine::Image>();
        image.sprite = sprite;
        go.SetActive(false);  // only lends its picture to the avatar
        return &image;
    };
    e.cosortAvatar = portrait("ConsortAvatar", FamilyPortraits::kConsortSprite);
    e.babyAvatar = portrait("BabyAvatar", FamilyPortraits::kBabySprite);
    auto& male = CardLabel(b, t, "Male", b.Texts().Get("FamilyMale"), {330, -100}, {220, 40},
                           TextRole::Small);
    male.color = b.Theme().colours.male;
    e.maleGameObject = &male.gameObject();
    upright.Add(CardRect(male), CardUpright({830, -45}, {220, 50}));
    auto& female = CardLabel(b, t, "Female", b.Texts().Get("FamilyFemale"), {330, -100}, {220, 40},
                             TextRole::Small);
    female.color = b.Theme().colours.female;
    e.femaleGameObject = &female.gameObject();
    upright.Add(CardRect(female), CardUpright({830, -45}, {220, 50}));

    GameObject& input = b.Ui(t, "NameInput", kTopLeft, {330, -160}, {240, 60});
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
    upright.Add(CardRect(input), CardUpright({470, -115}, {460, 60}));

    auto& levelLabel =
        CardLabel(b, t, "LevelLabel", b.Texts().Get("FamilyLevel"), {100, -260}, {180, 48});
    upright.Add(CardRect(levelLabel), CardUpright({330, -185}, {160, 50}));
    e.currentLevelText =
        &CardLabel(b, t, "LevelText", "", {230, -260}, {100, 48}, TextRole::Body, TextTone::Xp);
    upright.Add(CardRect(*e.currentLevelText), CardUpright({440, -185}, {80, 50}));
    // The XP towards the next level, beside the XP icon. The container shows only on a wide
    // screen; upright the same XP stands on the level's line.
    GameObject& xp = b.Ui(t, "ExperienceTextContainer", kTopLeft, {230, -310}, {460, 48});
    e.experienceTextContainer = &xp;
    e.xpToGetNextLvlText =
        &AmountLabel(b, xp.transform(), "XpAmount", AmountKind::Xp, kCenter, {0, 0}, {260, 44});
    e.xpToGetNextLvlText->gameObject().name = "XpText";
    e.uprightXpText =
        &AmountLabel(b, t, "UprightXp", AmountKind::Xp, kTopLeft, {640, -185}, {260, 44});

    // The points to spend: the text and icon in the places the fitter gives them, their name
    // beside them, and what a "+1" costs.
    GameObject& points =
        b.Ui(t, "AvailableSkillPointsTextContainer", kTopLeft, {301, -325}, {100, 0});
    e.availableSkillPointsTextContainer = points.GetComponent<Engine::RectTransform>();
    e.availableSkillPtsText = &b.Label(points.transform(), "AvailableSkillPointsText", "", kCenter,
                                       {95, -30}, {300, 80}, TextRole::Body, heading);
    e.availableSkillPtsText->raycastTarget = false;
    auto& icon = b.Ui(points.transform(), "SkillPointsIcon", kCenter, {100, -95}, {141.7f, 46.9f})
                     .AddComponent<Engine::Image>();
    icon.sprite = "skillPointsIcon";
    icon.color = b.Theme().colours.coins;
    icon.preserveAspect = true;
    icon.raycastTarget = false;
    auto& pointsLabel = CardLabel(b, t, "SkillPointsLabel", b.Texts().Get("FamilySkillPoints"),
                                  {150, -355}, {260, 56}, TextRole::Body, TextTone::Muted);
    pointsLabel.alignment = Engine::TextAnchor::MiddleRight;
    upright.Add(CardRect(pointsLabel), CardUpright({660, -471}, {300, 56}));
    auto& hint = CardLabel(b, t, "SpendHint", b.Texts().Get("FamilySpendHint"), {230, -470},
                           {420, 44}, TextRole::Small, TextTone::Muted);
    upright.Add(CardRect(hint), CardUpright({850, -300}, {270, 110}));

    auto skillRow = [&](const char* button, const char* key, const char* label, float y,
                        float uprightY, Engine::Ref<Engine::Button>& outButton,
                        Engine::Ref<Engine::Text>& outText) {
        auto& name =
            CardLabel(b, t, std::string(label) + "Label", b.Texts().Get(key), {95, y}, {170, 56});
        name.alignment = Engine::TextAnchor::MiddleLeft;
        upright.Add(CardRect(name), CardUpright({330, uprightY}, {160, 56}));
        outText = &CardLabel(b, t, label, "", {230, y}, {80, 56}, TextRole::Body, heading);
        upright.Add(CardRect(*outText), CardUpright({460, uprightY}, {80, 56}));
        outButton = &b.Button(t, button, "FamilyAddPoint", kTopLeft, {360, y}, {150, 66});
        AddButtonIcon(b, *outButton, "skillPointsIcon", b.Theme().colours.coins);
        upright.Add(CardRect(*outButton), CardUpright({610, uprightY}, {160, 66}));
    };
    skillRow("AddAttackButton", "FamilyAttack", "AttackPoints", -550, -265, e.addAttackSkillBtn,
             e.attackSkillPtsText);
    skillRow("AddEnergyButton", "FamilyEnergy", "EnergyPoints", -630, -340, e.addEnergySkillBtn,
             e.energySkillPtsText);
    skillRow("AddLifeButton", "FamilyLife", "LifePoints", -710, -415, e.addLifeSkillBtn,
             e.lifeSkillPtsText);
    e.feedBtn = &b.Button(t, "FeedButton", "FamilyFeed", kTopLeft, {120, -800}, {200, 66});
    upright.Add(CardRect(*e.feedBtn), CardUpright({125, -300}, {210, 66}));
    e.makeBabyBtn =
        &b.Button(t, "MakeBabyButton", "FamilyMakeBaby", kTopLeft, {340, -800}, {210, 66});
    upright.Add(CardRect(*e.makeBabyBtn), CardUpright({125, -385}, {230, 66}));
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
    // Top left, where the HUD under the screen has no button: the HUD's own buttons are on the
    // right.
    auto& close = b.Button(panel.transform(), "CloseButton", "Close", kTopLeft, {110, -55},
                           {180, 72}, ButtonKind::Close);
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
    auto& portraits = go.AddComponent<FamilyPortraits>();
    portraits.openButton = &openButton;
    return screen;
}

}  // namespace Quillomb::Content
