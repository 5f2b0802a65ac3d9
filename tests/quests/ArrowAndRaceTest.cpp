/*
 * Runs the quest arrow and the race quest inside a simulated game world. The arrow tests collect
 * target objects in a list, hand it to the arrow and then move, take or disable targets to see
 * where it points. The race tests build a race template, put it into the quest catalogue and
 * accept it from a quest giver, so that each test starts with the countdown just begun. Time
 * passes only when a test steps the world, which makes the order of steps and checks matter.
 */
#include <memory>
#include <string>
#include <vector>

#include "QuestWorld.h"
#include "engine/locomotion/AnimalInput.h"
#include "quests/ActiveArrowTarget.h"
#include "quests/DefaultArrowTarget.h"
#include "quests/LevelRace.h"
#include "quests/RaceContestant.h"
#include "quests/RacePoint.h"
#include "quests/RaceQuest.h"

namespace {

using namespace QuestTest;
using Engine::Ref;

class Arrow : public QuestWorld {
  protected:
    std::vector<Ref<Engine::GameObject>> quest;
    void SetUp() override { Build(); }
    // Places a new object, adds it to the quest's list and returns its target component. Objects
    // join in the order of the calls, which decides between targets at equal distance.
    template <class T>
    T& Target(const std::string& name, Engine::Vector3 at) {
        auto& go = world.CreateObject(name);
        go.transform().SetPosition(at);
        quest.emplace_back(go);
        return go.AddComponent<T>();
    }
    bool Shown() const { return arrow->arrowTransform->gameObject().activeSelf(); }
};

// A and B both lie 20 from the origin, so the first in the list wins. With A at 6 the arrow hides
// and at 8 it shows again, so the limit lies between the two.
TEST_F(Arrow, PointsAtTheNearestActiveTargetTheFirstOfEqualsAndHidesWhenClose) {
    auto& a = Target<ActiveArrowTarget>("A", {0, 0, 20});
    Target<ActiveArrowTarget>("B", {20, 0, 0});
    arrow->Enable(quest);
    EXPECT_EQ(arrow->currentTarget.get(), &a.transform());
    EXPECT_TRUE(Shown());
    a.transform().SetPosition({0, 0, 6});
    // Called directly so that the move counts at once, without waiting for the next timed
    // retargeting.
    arrow->CalculateTarget();
    EXPECT_FALSE(Shown());
    a.transform().SetPosition({0, 0, 8});
    arrow->CalculateTarget();
    EXPECT_TRUE(Shown());
}

TEST_F(Arrow, TakingTheTargetSwitchesToTheNextWithinARetargetingAndTheLastStopsIt) {
    auto& near = Target<DefaultArrowTarget>("Near", {0, 0, 10});
    auto& far = Target<DefaultArrowTarget>("Far", {0, 0, 30});
    auto& late = Target<ActiveArrowTarget>("Late", {0, 0, 12});
    // Must come before Enable. Late, at 12, is nearer than Far, at 30, so the arrow would choose
    // it later if it had been accepted as a target.
    late.gameObject().SetActive(false);
    arrow->Enable(quest);
    EXPECT_EQ(arrow->currentTarget.get(), &near.transform());
    EXPECT_TRUE(arrow->Pointing());
    near.SetIsActive(false);
    late.gameObject().SetActive(true);  // inactive when the quest started: never a target
    // Slightly more than one interval, so that a retargeting has surely taken place.
    StepSeconds(QuestArrow::kRetargetSeconds + 0.05);
    EXPECT_EQ(arrow->currentTarget.get(), &far.transform());
    far.SetIsActive(false);
    StepSeconds(QuestArrow::kRetargetSeconds + 0.05);
    EXPECT_FALSE(arrow->currentTarget);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(arrow->Pointing());
    EXPECT_FALSE(arrow->hasTargets);
}

TEST_F(Arrow, AQuestWithoutTargetsLeavesTheArrowHidden) {
    world.CreateObject("Nothing");
    // This object belongs to the quest but carries no target component; the one above is not even
    // in the quest's list.
    quest.emplace_back(world.CreateObject("Plain"));
    arrow->Enable(quest);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(arrow->Pointing());
}

class Race : public QuestWorld {
  protected:
    std::shared_ptr<LevelRace> goal = std::make_shared<LevelRace>();
    Engine::GameObject* raceTemplate = nullptr;
    Engine::AnimalInput* input = nullptr;
    Engine::Text* countdown = nullptr;

    void SetUp() override {
        goal->minLevel = 1;
        goal->loseMessage = "questRaceLost";
        goal->shortDescriptionLocalizationKey = "questRaceGoal";
        // All parts are children of the template, so that the running race gets its own set of
        // them.
        raceTemplate = &world.CreateTemplate("Race");
        auto& race = raceTemplate->AddComponent<RaceQuest>();
        auto& start = world.CreateObject("Start", &raceTemplate->transform());
        start.transform().SetPosition({0, 0, 50});
        race.playerStartPos = &start.transform();
        // Checkpoints left out of `points`: the race takes its children in order.
        for (int i = 1; i <= 4; ++i) {
            auto& cp =
                world.CreateObject("Checkpoint" + std::to_string(i), &raceTemplate->transform());
            // The checkpoints lie beyond the start line at 50, at 60, 70, 80 and 90.
            cp.transform().SetPosition({0, 0, 50.0f + 10 * i});
            cp.AddComponent<RacePoint>();
        }
        auto& place = world.CreateObject("ContestantStart", &raceTemplate->transform());
        race.contestantPos.emplace_back(&place.transform());
        auto& rival = world.CreateObject("Rival", &raceTemplate->transform());
        race.contestants.emplace_back(&rival.AddComponent<RaceContestant>());
        goal->levelPrefabs.emplace_back(*raceTemplate);
        catalogue->levels.push_back(goal);
        Build();
        input = &player->gameObject().AddComponent<Engine::AnimalInput>();
        countdown = &Label("Countdown");
        countdown->gameObject().SetActive(false);
        // Set on the template, and so needed before the quest is accepted below; the running race
        // writes to this label.
        race.countdownText = countdown;
        auto& giver = Giver("Giver", {2, 0, 0});
        controller->PlayerNearQuestGiver(giver);
        accept->Click();
        world.Step(kFrame);
    }
    // Valid only while the quest runs: after a loss the list is empty and has no front.
    RaceQuest& Running() {
        return *controller->instantiatedQuestObjects.front()->GetComponent<RaceQuest>();
    }
};

TEST_F(Race, ThePlayerStartsFrozenOnTheLineAndTheCountdownReleasesItAtThreeSeconds) {
    EXPECT_FLOAT_EQ(player->transform().position().z, 50);
    EXPECT_FALSE(input->enabled());
    EXPECT_TRUE(countdown->gameObject().activeSelf());
    EXPECT_EQ(countdown->text, "3");
    StepSeconds(1.0);
    EXPECT_EQ(countdown->text, "2");
    StepSeconds(1.0);
    EXPECT_EQ(countdown->text, "1");
    // Now 2.9 seconds and the frame from SetUp have passed, and the player is still frozen. The
    // next 0.2 crosses the three seconds.
    StepSeconds(0.9);
    EXPECT_FALSE(input->enabled());
    StepSeconds(0.2);
    EXPECT_TRUE(input->enabled());
    EXPECT_TRUE(Running().contestants.front()->started);
    EXPECT_EQ(countdown->text, Text("startRace"));
    StepSeconds(1.0);
    EXPECT_FALSE(countdown->gameObject().activeSelf());
}

TEST_F(Race, OnlyTheNextCheckpointIsActiveAndTheFourthWinsTheRace) {
    RaceQuest& race = Running();
    // The template left this list empty, so the four entries were taken from the children.
    ASSERT_EQ(race.points.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(race.points[static_cast<std::size_t>(j)]->gameObject().activeSelf(), i == j);
        EXPECT_EQ(race.points[static_cast<std::size_t>(i)]->raceQuest.get(), &race);
        EXPECT_EQ(wins, 0);
        // Reports the arrival directly instead of moving the player there. It activates the next
        // checkpoint, which the next round checks; only after the fourth may the win count rise.
        race.PlayerEnter(*race.points[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(wins, 1);
    EXPECT_TRUE(winWindow->activeSelf());
}

TEST_F(Race, AContestantFinishingFirstLosesTheQuestWithTheRacesMessage) {
    RaceQuest& race = Running();
    // One checkpoint of four is taken, so the race is still open when the rival arrives.
    race.PlayerEnter(*race.points[0]);
    race.ContestantArrived(*race.contestants.front());
    EXPECT_TRUE(loseWindow->activeSelf());
    EXPECT_EQ(loseText->text, Text("questRaceLost"));
    EXPECT_FALSE(controller->currentQuest);
    EXPECT_EQ(wins, 0);
    // The quest is cleared at once, but its objects are only required to be gone after another
    // frame.
    world.Step(kFrame);
    EXPECT_TRUE(controller->instantiatedQuestObjects.empty());
}

}  // namespace
