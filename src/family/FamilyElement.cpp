/*
 * Turns a character record into the labels, portrait and buttons of its entry, and sends what the
 * player does there back to the record. Setup fills and wires the widgets from the record's state
 * at that moment; afterwards only the name is updated in place. Spending a point, feeding, making
 * a baby or a level-up asks the screen to refill itself, which may replace this very entry, so
 * those paths go on with local copies.
 */
#include "family/FamilyElement.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectables.h"
#include "family/FamilyInfoController.h"
#include "menu/MenuFitter.h"
#include "progression/GameData.h"
#include "progression/MoneyData.h"

namespace Quillomb::Family {

using Skills::SkillData;

namespace {

// Entries are laid out in a row in landscape and one under the other in portrait, each of
// this size (canvas units); the container's middle is the middle of the entries.
constexpr Engine::Vector2 kLandscapeSize{460, 860};
constexpr Engine::Vector2 kPortraitSize{1000, 500};
constexpr float kGap = 10;

void SetText(const Engine::Ref<Engine::Text>& label, const std::string& text) {
    if (label) label->text = text;
}

void Show(const Engine::Ref<Engine::GameObject>& object, bool value) {
    if (object) object->SetActive(value);
}

// The add buttons take clicks only while a point is there to spend.
void WireAdd(const Engine::Ref<Engine::Button>& button, bool available, std::function<void()> f) {
    if (!button) return;
    button->interactable = available;
    if (available) button->onClick.AddListener(std::move(f));
}

}  // namespace

// A reference to a child of the template needs a line here, or the copy would still point at the
// template's child. The record and the screen are left out, as Setup assigns them.
void FamilyElement::OnCloned(const Engine::CloneMap& map) {
    map.Remap(nameInput);
    map.Remap(charNameText);
    map.Remap(avatar);
    map.Remap(maleGameObject);
    map.Remap(femaleGameObject);
    map.Remap(nameText);
    map.Remap(availableSkillPtsText);
    map.Remap(attackSkillPtsText);
    map.Remap(energySkillPtsText);
    map.Remap(lifeSkillPtsText);
    map.Remap(currentLevelText);
    map.Remap(xpToGetNextLvlText);
    map.Remap(makeBabyBtn);
    map.Remap(feedBtn);
    map.Remap(addAttackSkillBtn);
    map.Remap(addEnergySkillBtn);
    map.Remap(addLifeSkillBtn);
    map.Remap(cosortAvatar);
    map.Remap(babyAvatar);
    map.Remap(experienceTextContainer);
    map.Remap(availableSkillPointsTextContainer);
    map.Remap(nameInputText);
    map.Remap(uprightXpText);
}

// The caller sets index and count first, since the layout at the end reads them. Listeners are
// added without removing earlier ones, so a second call on the same entry would make one press act
// twice. A null record ends the call before anything is filled or wired.
void FamilyElement::Setup(FamilyInfoController& owner, SkillData::CharacterPtr record,
                          std::optional<bool> isInPortraitMode) {
    controller = &owner;
    character = std::move(record);
    if (!character) return;
    // The listeners hold a Ref and test it, so an event that arrives after the entry is gone does
    // nothing.
    const Engine::Ref<FamilyElement> self(this);

    if (nameInput) {
        nameInput->onValueChanged.AddListener([self](const std::string& text) {
            if (self && self->nameInputText) self->nameInputText->text = text;
        });
        nameInput->SetText(character->name);
        SetText(nameInputText, nameInput->text());
        // Added after the field was filled, so that filling it cannot count as an edit and run
        // Rename.
        nameInput->onEndEdit.AddListener([self](const std::string& text) {
            if (self) self->Rename(text);
        });
    }
    SetText(nameText, character->name);

    if (avatar) {
        // The consort's and the baby's images serve here as a source of sprite and colour. The
        // player, and a member whose image is not set, take the player's values.
        const Engine::Image* portrait =
            character->charType == SkillData::CharType::Baby      ? babyAvatar.get()
            : character->charType == SkillData::CharType::Consort ? cosortAvatar.get()
                                                                  : nullptr;
        if (portrait) {
            avatar->sprite = portrait->sprite;
            avatar->color = portrait->color;
        } else {
            avatar->sprite = playerAvatarSprite;
            avatar->color = playerAvatarColor;
        }
    }
    Show(maleGameObject, character->gender == SkillData::Gender::Male);
    Show(femaleGameObject, character->gender == SkillData::Gender::Female);

    SetText(availableSkillPtsText, std::to_string(character->SkillPointsAvailable()));
    SetText(attackSkillPtsText, std::to_string(character->AttackSkillPoints()));
    SetText(energySkillPtsText, std::to_string(character->EnergySkillPoints()));
    SetText(lifeSkillPtsText, std::to_string(character->LifeSkillPoints()));
    const bool available = character->SkillPointsAvailable() > 0;
    WireAdd(addEnergySkillBtn, available, [self] {
        if (self) self->AddSkill(SkillData::Skill::Energy);
    });
    WireAdd(addLifeSkillBtn, available, [self] {
        if (self) self->AddSkill(SkillData::Skill::Life);
    });
    WireAdd(addAttackSkillBtn, available, [self] {
        if (self) self->AddSkill(SkillData::Skill::Attack);
    });

    SetText(currentLevelText, std::to_string(character->Level()));
    SetText(xpToGetNextLvlText, std::to_string(character->CurrentXp()) + "/" +
                                    std::to_string(character->NeedXpForLevelUp()));
    if (xpToGetNextLvlText) SetText(uprightXpText, xpToGetNextLvlText->text);
    if (feedBtn) {
        const Data::GameData* hub = Data::GameData::Instance();
        const int food = hub && hub->moneyData ? hub->moneyData->Food() : 0;
        feedBtn->gameObject().SetActive(character->charType != SkillData::CharType::Player);
        feedBtn->interactable = food > 0;
        feedBtn->onClick.AddListener([self] {
            if (self) self->Feed();
        });
    }

    if (makeBabyBtn) {
        const bool consort = character->charType == SkillData::CharType::Consort;
        const auto& skills = owner.data;
        const int c =
            skills ? static_cast<int>(skills->GetCharsOfType(SkillData::CharType::Baby).size()) : 0;
        const auto player = skills ? skills->GetPlayerStats() : nullptr;
        const int level = player ? player->Level() : 0;
        // Hidden from the third baby on. With fewer it stays visible even when the baby rule
        // refuses, so that a press can show the reason.
        makeBabyBtn->gameObject().SetActive(consort && c < 3);
        if (consort) {
            const Engine::Ref<FamilyInfoController> screen(&owner);
            // The count and level are those of this fill; the refill after MakeBaby counts again.
            // The listener works through a local pointer to the screen, because the refill may
            // destroy this button, and the captures with it, during the call.
            makeBabyBtn->onClick.AddListener([screen, c, level] {
                FamilyInfoController* s = screen.get();
                if (!s) return;
                if (FamilyInfoController::BabyAllowed(c, level)) {
                    s->MakeBaby();
                    s->FillContainerWithData();
                } else {
                    s->ErrorMakingBaby(c, level);
                }
            });
        }
    }

    Unsubscribe();
    // The event holds a bare pointer to this entry, and the record can outlive it, so the handler
    // has to come out again in OnDisable.
    character->LevelChanged.Add(this, &FamilyElement::Resetup);
    subscribed_ = true;
    if (charNameText) charNameText->gameObject().SetActive(false);

    if (isInPortraitMode && *isInPortraitMode)
        FitToPortrait();
    else
        FitToLandscape();
}

// The flag allows repeated calls. Only Setup subscribes, so an entry disabled and enabled again
// hears no level-up until it is set up anew.
void FamilyElement::Unsubscribe() {
    if (subscribed_ && character) character->LevelChanged.Remove(this, &FamilyElement::Resetup);
    subscribed_ = false;
}

void FamilyElement::OnDisable() {
    Unsubscribe();
}

void FamilyElement::Resetup(int /*level*/) {
    if (controller) controller->FillContainerWithData();
}

bool FamilyElement::ValidateIdenticalNames(const std::string& s) const {
    const auto& skills = controller ? controller->data : nullptr;
    if (!skills) return true;
    // The match is exact, so Rex and rex are different names. The entry's own record is skipped by
    // pointer, which lets the player confirm an unchanged name.
    for (const auto& c : skills->characters)
        if (c && c->name == s && c != character) return false;
    return true;
}

bool FamilyElement::ValidateNameLength(const std::string& s) {
    // Characters, not bytes: a name of one accented letter is still one character.
    std::size_t count = 0;
    // In UTF-8 the bytes after a character's first have 10 as their top bits and are skipped. An é
    // is C3 A9: C3 counts, A9 masked with C0 gives 80 and does not, so the count is 1 and the name
    // is refused; éa counts 2 and passes.
    for (unsigned char ch : s)
        if ((ch & 0xC0) != 0x80) ++count;
    return count > 1;
}

void FamilyElement::Rename(const std::string& s) {
    if (!character) return;
    const Engine::TextService& texts = world().Service<Engine::TextService>();
    std::string message;
    // Both checks run before the decision, so one refusal can name both reasons: a single letter
    // that another record already bears gives the two texts joined by a space.
    const bool longEnough = ValidateNameLength(s);
    const bool unique = ValidateIdenticalNames(s);
    if (!longEnough) message += texts.Get("charNameTooShort");
    if (!unique) message += (message.empty() ? "" : " ") + texts.Get("charIdenticalName");
    if (longEnough && unique) {
        character->SetName(s);
        SetText(nameText, s);
        return;
    }
    if (nameInput) nameInput->SetText(character->name);
    if (controller) controller->ErrorChangingName(character, s, message);
}

void FamilyElement::AddSkill(SkillData::Skill skill) {
    // Taken before the point is spent and used instead of the member afterwards: the refill may
    // destroy this entry, while the save still has to follow.
    FamilyInfoController* screen = controller.get();
    if (character) character->AddSkillPoint(skill);
    if (!screen) return;
    screen->FillContainerWithData();
    screen->Save();
}

void FamilyElement::Feed() {
    // Both are copied because AddXp may level the record up, which calls Resetup and refills the
    // screen while this method is still running. After that the entry's own members may be gone.
    FamilyInfoController* screen = controller.get();
    const auto record = character;
    if (Data::GameData* hub = Data::GameData::Instance())
        if (hub->moneyData) hub->moneyData->SetFood(hub->moneyData->Food() - 1);
    if (record) record->AddXp(10);
    if (!screen) return;
    screen->FillContainerWithData();
    screen->Save();
}

// Sets the same properties as FitToLandscape, so the orientation can change back and forth without
// a new Setup. The XP text's parent is switched rather than the text itself, so uprightXpText
// needs a parent.
void FamilyElement::FitToPortrait() {
    using Menu::MenuFitter;
    Show(experienceTextContainer, false);
    if (uprightXpText) uprightXpText->transform().parent()->gameObject().SetActive(true);
    if (auto* rect = GetComponent<Engine::RectTransform>()) {
        // Entries spread evenly about 0, the first at the largest y. With three, middle is 1 and y
        // is 510, 0 and -510; with two, middle is 0.5 and y is 255 and -255.
        const float middle = static_cast<float>(count - 1) / 2;
        rect->sizeDelta = kPortraitSize;
        rect->anchoredPosition = {0,
                                  (middle - static_cast<float>(index)) * (kPortraitSize.y + kGap)};
    }
    Engine::RectTransform* box = availableSkillPointsTextContainer.get();
    if (!box) return;
    MenuFitter::ChangeRectPosition(*box, {1, 1}, {1, 1}, {0.5f, 0.5f}, {-489, -441}, {100, 0});
    Engine::Transform& t = box->transform();
    if (t.childCount() > 0)
        if (auto* text = t.GetChild(0)->gameObject().GetComponent<Engine::RectTransform>()) {
            text->sizeDelta = {225.7f, 56};
            text->anchoredPosition = {237, -30};
            if (auto* label = text->gameObject().GetComponent<Engine::Text>())
                label->alignment = Engine::TextAnchor::MiddleRight;
        }
    if (t.childCount() > 1)
        if (auto* icon = t.GetChild(1)->gameObject().GetComponent<Engine::RectTransform>()) {
            icon->sizeDelta = {66.4f, 46.9f};
            icon->anchoredPosition = {384, -30.7f};
        }
}

void FamilyElement::FitToLandscape() {
    using Menu::MenuFitter;
    Show(experienceTextContainer, true);
    if (uprightXpText) uprightXpText->transform().parent()->gameObject().SetActive(false);
    if (auto* rect = GetComponent<Engine::RectTransform>()) {
        rect->sizeDelta = kLandscapeSize;
        // The sign is the reverse of portrait's, so the first entry has the smallest x: three
        // entries stand at -470, 0 and 470.
        const float middle = static_cast<float>(count - 1) / 2;
        rect->anchoredPosition = {(static_cast<float>(index) - middle) * (kLandscapeSize.x + kGap),
                                  0};
    }
    Engine::RectTransform* box = availableSkillPointsTextContainer.get();
    if (!box) return;
    MenuFitter::ChangeRectPosition(*box, {0, 1}, {0, 1}, {0.5f, 0.5f}, {301, -325}, {100, 0});
    Engine::Transform& t = box->transform();
    if (t.childCount() > 0)
        if (auto* text = t.GetChild(0)->gameObject().GetComponent<Engine::RectTransform>()) {
            text->sizeDelta = {300, 80};
            text->anchoredPosition = {95, -30};
            if (auto* label = text->gameObject().GetComponent<Engine::Text>())
                label->alignment = Engine::TextAnchor::MiddleCenter;
        }
    if (t.childCount() > 1)
        if (auto* icon = t.GetChild(1)->gameObject().GetComponent<Engine::RectTransform>()) {
            icon->sizeDelta = {141.7f, 46.9f};
            icon->anchoredPosition = {100, -95};
        }
}

}  // namespace Quillomb::Family
