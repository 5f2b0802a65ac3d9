/*
 * Tests the family screen: opening and closing, babies, skill points, feeding, renaming and the
 * two layouts. SetUp leaves a player and one consort, so entry 1 is the player's and entry 2 the
 * consort's. Where a test sets a level, skill points or food directly, it calls
 * FillContainerWithData before looking, because the entries show the values of their last rebuild.
 * Opening the screen sets the time scale to 0, yet the tests go on stepping frames so that clicks
 * and layout changes take effect.
 */
#include "FamilyScene.h"
#include "engine/ui/Graphics.h"
#include "family/FamilyElement.h"
#include "progression/MoneyData.h"

namespace FamilyTest {
namespace {

class FamilyScreenTest : public FamilyScene {
  protected:
    void SetUp() override {
        FamilyScene::SetUp();
        MeetCandidate();
        PressMakeFamily();
        ASSERT_EQ(Of(SkillData::CharType::Consort).size(), 1u);
    }
    Family::FamilyInfoController& Screen() {
        return *world->FindObjectOfType<Family::FamilyInfoController>();
    }
    void Open() {
        Screen().openButton->Click();
        world->Step(kFrame);
    }
    // Entry `n` (1 = the player's), looked up again: every change rebuilds them.
    Family::FamilyElement& Entry(int n) {
        Engine::GameObject* go = nullptr;
        for (const auto& e : Screen().familyElements)
            if (e && e->name == "Entry" + std::to_string(n)) go = e.get();
        EXPECT_NE(go, nullptr) << "no entry " << n;
        return *go->GetComponent<Family::FamilyElement>();
    }
    // Judged by visibility first: a hidden line counts as no message, whatever its text object
    // still holds.
    std::string Message() {
        const auto& line = *Screen().textMessage;
        if (!line.objectToFade->activeSelf()) return "";
        return line.textUI->text;
    }
    void ClickBaby() {
        Entry(2).makeBabyBtn->Click();
        world->Step(kFrame);
    }
    void SetPlayerLevel(int level) { PlayerRecord()->level = level; }
};

TEST_F(FamilyScreenTest, OpeningPausesAndShowsOneEntryPerRecordClosingResumes) {
    Open();
    EXPECT_EQ(world->time().timeScale(), 0);
    ASSERT_EQ(Screen().familyElements.size(), 2u);
    auto& player = Entry(1);
    auto& consort = Entry(2);
    EXPECT_EQ(player.nameText->text, PlayerRecord()->name);
    EXPECT_EQ(consort.nameInputText->text, Of(SkillData::CharType::Consort)[0]->name);
    EXPECT_EQ(consort.xpToGetNextLvlText->text, "0/100");
    EXPECT_TRUE(consort.femaleGameObject->activeSelf());
    EXPECT_FALSE(consort.maleGameObject->activeSelf());
    // The player's own entry offers neither feeding nor a baby.
    EXPECT_FALSE(player.feedBtn->gameObject().activeSelf());
    EXPECT_FALSE(player.makeBabyBtn->gameObject().activeSelf());
    EXPECT_TRUE(consort.makeBabyBtn->gameObject().activeSelf());
    Screen().closeButton->Click();
    world->Step(kFrame);
    EXPECT_EQ(world->time().timeScale(), 1);
    EXPECT_FALSE(Screen().familyGameobject->activeSelf());
}

TEST_F(FamilyScreenTest, TheBabyRuleRefusesWithItsTextsAndMakesAtMostTwoBabies) {
    const std::string player = PlayerRecord()->name;
    struct Case {
        int level;
        std::size_t babiesAfter;
        std::string message;
    };
    // The cases run in order on one game, so babiesAfter is a running total: level 2 is refused, 3
    // gives the first baby, 5 is refused again, 6 gives the second and 9 gives no third.
    const Case cases[] = {
        {2, 0, player + " " + Text("familyMustBeAtLvl3")}, {3, 1, ""},
        {5, 1, player + " " + Text("familyMustBeAtLvl6")}, {6, 2, ""},
        {9, 2, Text("familyCantHaveChildrenNow")},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Hides the text of the previous case, which would otherwise be read as this one's.
        Screen().textMessage->Reset();
        SetPlayerLevel(c.level);
        Screen().FillContainerWithData();
        const int saves = Saves();
        // Counted before the click to tell a case that made a baby from a refused one; only the
        // former is checked for saves and entries.
        const std::size_t before = Of(SkillData::CharType::Baby).size();
        ClickBaby();
        EXPECT_EQ(Of(SkillData::CharType::Baby).size(), c.babiesAfter);
        EXPECT_EQ(Message(), c.message);
        if (c.babiesAfter > before) {
            // Saved once with the record and once with the baby placed.
            EXPECT_EQ(Saves(), saves + 2);
            EXPECT_EQ(Screen().familyElements.size(), 2 + c.babiesAfter);
        }
    }
    // Two babies, each beside the player, of a gender that matches its name's list.
    const Vector3 at = PlayerBody().position();
    int placed = 0;
    // Members() lists the consort as well, so the babies are picked by object name.
    for (auto* member : Members())
        if (member->gameObject().name == "Baby") {
            ++placed;
            // Only the distance on the ground counts, so height is left out.
            const Vector3 d = member->transform().position() - at;
            EXPECT_LE(std::sqrt(d.x * d.x + d.z * d.z), 4.5f);
        }
    EXPECT_EQ(placed, 2);
    for (const auto& baby : Of(SkillData::CharType::Baby)) {
        const char* list = baby->gender == SkillData::Gender::Female ? "female" : "male";
        bool inList = false;
        for (int i = 1; i <= 20; ++i)
            inList |= Text((list + std::to_string(i)).c_str()) == baby->name;
        EXPECT_TRUE(inList) << baby->name;
    }
    // Asked directly, because the presses above do not lead to this text.
    EXPECT_EQ(Screen().BabyRefusal(3, 20), Text("familyCantHaveMoreChildren"));
}

TEST_F(FamilyScreenTest, SpendingASkillPointAndFeedingRebuildAndSave) {
    auto consort = Of(SkillData::CharType::Consort)[0];
    Open();
    // No points: the add buttons are greyed and do nothing.
    EXPECT_FALSE(Entry(2).addAttackSkillBtn->interactable);
    // Clicked all the same, to show that a greyed button refuses and does not merely look
    // different.
    Entry(2).addAttackSkillBtn->Click();
    EXPECT_EQ(consort->AttackSkillPoints(), 0);

    consort->skillPointsAvailable = 1;
    Screen().FillContainerWithData();
    ASSERT_TRUE(Entry(2).addAttackSkillBtn->interactable);
    const int saves = Saves();
    // No frame is stepped after this click: the record, the save and the rebuilt entry are all in
    // place when it returns.
    Entry(2).addAttackSkillBtn->Click();
    EXPECT_EQ(consort->AttackSkillPoints(), 1);
    EXPECT_EQ(consort->SkillPointsAvailable(), 0);
    EXPECT_EQ(Saves(), saves + 1);
    EXPECT_EQ(Entry(2).attackSkillPtsText->text, "1");
    EXPECT_FALSE(Entry(2).addAttackSkillBtn->interactable);
    // The member's stats follow its record.
    for (auto* m : Members())
        if (m->gameObject().name != "Baby") {
            // Twice the 0.5 that a consort starts with, from a single attack point.
            EXPECT_FLOAT_EQ(m->damage, 1.0f);
        }

    // Feeding: greyed with no food; with food, 10 XP a unit, and a level-up shows at once.
    auto& money = *Data::GameData::Instance()->moneyData;
    money.SetFood(0);
    Screen().FillContainerWithData();
    EXPECT_FALSE(Entry(2).feedBtn->interactable);
    money.SetFood(2);
    consort->currentXp = 95;
    Screen().FillContainerWithData();
    Entry(2).feedBtn->Click();
    EXPECT_EQ(money.Food(), 1);
    // 95 + 10 = 105 XP: 100 of them buy level 2, the 5 left over count towards the next 150, and
    // the level brings one skill point.
    EXPECT_EQ(consort->Level(), 2);
    EXPECT_EQ(Entry(2).currentLevelText->text, "2");
    EXPECT_EQ(Entry(2).xpToGetNextLvlText->text, "5/150");
    EXPECT_EQ(Entry(2).availableSkillPtsText->text, "1");
}

TEST_F(FamilyScreenTest, RenamesAreRefusedWhenTooShortOrTakenAndKeptOtherwise) {
    auto consort = Of(SkillData::CharType::Consort)[0];
    const std::string own = consort->name;
    const std::string player = PlayerRecord()->name;
    struct Case {
        std::string typed;
        std::string nameAfter;
        std::string message;
    };
    // "Brask" stands last because it is the one case that changes the name, and the others expect
    // the old one. The consort's own name is accepted without a message: it does not count as
    // taken by itself.
    const Case cases[] = {
        {"B", own, Text("charNameTooShort")},
        {"", own, Text("charNameTooShort")},
        {player, own, Text("charIdenticalName")},
        {own, own, ""},
        {"Brask", "Brask", ""},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Screen().textMessage->Reset();
        auto& entry = Entry(2);
        entry.nameInput->SetText(c.typed);
        // Called directly, with the typed text already in the input, so a refusal has to put the
        // old name back there.
        entry.Rename(c.typed);
        EXPECT_EQ(consort->name, c.nameAfter);
        EXPECT_EQ(entry.nameInputText->text, c.nameAfter);
        EXPECT_EQ(Message(), c.message);
    }
    // A one-letter name that is also taken shows both texts, in that order.
    PlayerRecord()->name = "X";
    Screen().textMessage->Reset();
    Entry(2).Rename("X");
    EXPECT_EQ(Message(), Text("charNameTooShort") + " " + Text("charIdenticalName"));
}

TEST_F(FamilyScreenTest, TheEntriesTakeTheLayoutOfTheScreensOrientation) {
    auto& app = world->Service<Engine::Application>();
    Open();
    // Looks the box up at each use, so a rebuild between two checks leaves no stale pointer.
    auto box = [&] { return Entry(1).availableSkillPointsTextContainer.get(); };
    EXPECT_EQ(box()->anchoredPosition, (Engine::Vector2{301, -325}));
    EXPECT_TRUE(Entry(1).experienceTextContainer->activeSelf());
    // 1080 / 1920 is about 0.56, well below the 1.2 up to which the portrait layout holds; the
    // landscape 1920 / 1080 is about 1.78.
    app.SetScreenSize(1080, 1920);
    Run(1);  // paused: frames still count
    EXPECT_EQ(box()->anchoredPosition, (Engine::Vector2{-489, -441}));
    EXPECT_EQ(box()->anchorMin, (Engine::Vector2{1, 1}));
    EXPECT_FALSE(Entry(1).experienceTextContainer->activeSelf());
    // Exactly 1.2 counts as portrait.
    app.SetScreenSize(1200, 1000);
    Run(1);
    EXPECT_EQ(box()->anchoredPosition, (Engine::Vector2{-489, -441}));
    app.SetScreenSize(1920, 1080);
    Run(1);
    EXPECT_EQ(box()->anchoredPosition, (Engine::Vector2{301, -325}));
}

}  // namespace
}  // namespace FamilyTest
