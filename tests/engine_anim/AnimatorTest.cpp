#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"

namespace {

using namespace Engine;
using Type = AnimatorParameterType;

// Seconds per step. The expected normalized times below are worked out from this value.
constexpr double kFrame = 0.1;

// Calls a function in its Update and in its LateUpdate, to act inside a frame.
class Driver : public Component {
  public:
    // Either function may be left empty, and is then skipped.
    std::function<void()> onUpdate, onLateUpdate;

  protected:
    void Update() override {
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override {
        if (onLateUpdate) onLateUpdate();
    }
};

// The members depend on their order: the world must exist before the object, and the object before
// the animator. Both references point to things the world owns.
struct AnimatorTest : ::testing::Test {
    World world{3};
    GameObject& object = world.CreateObject("Bot");
    Animator& animator = object.AddComponent<Animator>();
    void Step() { world.Step(kFrame); }
};

TEST(AnimatorHash, StableFnv1aIdsDistinctForTheGamesParameterNames) {
    // Published 32-bit FNV-1a check values: the ids never change between runs or builds.
    EXPECT_EQ(static_cast<std::uint32_t>(Animator::StringToHash("")), 0x811c9dc5u);
    EXPECT_EQ(static_cast<std::uint32_t>(Animator::StringToHash("a")), 0xe40c292cu);
    EXPECT_EQ(static_cast<std::uint32_t>(Animator::StringToHash("foobar")), 0xbf9cf968u);
    // Compiles only if the hash can be computed at compile time, so ids can be constants.
    static_assert(Animator::StringToHash("Speed") == Animator::StringToHash("Speed"));

    const std::vector<std::string> names{"Speed",   "Death",  "Attack",    "RandAttack",
                                         "Rnd",     "Turn",   "Attacking", "Running",
                                         "Jumping", "GetHit", "Run",       "Jump"};
    // A set drops duplicates, so its size equals the number of names only when no two ids collide.
    std::set<std::int32_t> ids;
    for (const std::string& n : names)
        ids.insert(Animator::StringToHash(n));
    EXPECT_EQ(ids.size(), names.size());
    EXPECT_NE(Animator::StringToHash("speed"), Animator::StringToHash("Speed"));
}

// A name and its hash lead to the same stored value, so a write by id is visible to a read by
// name. Declaring a parameter is not a write: the history holds only the four Set calls.
TEST_F(AnimatorTest, ParametersByNameAndIdShareOneValueAndEveryWriteIsRecorded) {
    animator.AddParameter("Speed", Type::Float);
    animator.AddParameter("Rnd", Type::Int);
    animator.AddParameter("Running", Type::Bool);
    animator.AddParameter("Death", Type::Bool, 1);
    const std::int32_t speedId = Animator::StringToHash("Speed");

    EXPECT_TRUE(animator.GetBool("Death"));  // declared default
    animator.SetFloat(speedId, 2.5f);
    animator.SetInteger("Rnd", 3);
    animator.SetBool("Running", true);
    animator.SetBool("Running", true);  // unchanged values are recorded too
    EXPECT_EQ(animator.GetFloat("Speed"), 2.5f);
    EXPECT_EQ(animator.GetInteger(Animator::StringToHash("Rnd")), 3);
    EXPECT_TRUE(animator.GetBool("Running"));

    const auto& h = animator.history();
    ASSERT_EQ(h.size(), 4u);
    EXPECT_EQ(h[0].name, "Speed");  // written by id, named from the declaration
    EXPECT_EQ(h[0].id, speedId);
    EXPECT_EQ(h[0].type, Type::Float);
    EXPECT_EQ(h[0].floatValue, 2.5f);
    EXPECT_EQ(h[1].intValue, 3);
    EXPECT_EQ(h[3].name, "Running");
    EXPECT_TRUE(h[3].boolValue);
    for (const AnimatorWrite& w : h)
        EXPECT_TRUE(w.declared && w.applied);
    animator.ClearHistory();
    EXPECT_TRUE(animator.history().empty());
    EXPECT_EQ(animator.GetFloat("Speed"), 2.5f);  // clearing the record keeps the values
}

TEST_F(AnimatorTest, UndeclaredAndMistypedParametersReadZeroAndAreMarked) {
    animator.AddParameter("Speed", Type::Float);
    animator.SetFloat("Sped", 4);
    animator.SetFloat("Sped", 5);
    // The write is recorded as declared but not applied, and the float keeps its value of 0.
    animator.SetInteger("Speed", 2);  // wrong setter for a float
    // Only the id is known for this write and no declaration supplies a name, so its history entry
    // has an empty one.
    animator.SetTrigger(Animator::StringToHash("Nope"));

    EXPECT_EQ(animator.GetFloat("Sped"), 0);
    EXPECT_EQ(animator.GetFloat("Speed"), 0);
    EXPECT_FALSE(animator.GetBool("Nope"));
    const auto& h = animator.history();
    ASSERT_EQ(h.size(), 4u);
    EXPECT_FALSE(h[0].declared);
    EXPECT_FALSE(h[0].applied);
    EXPECT_EQ(h[0].name, "Sped");
    EXPECT_TRUE(h[2].declared);
    EXPECT_FALSE(h[2].applied);
    EXPECT_FALSE(h[3].declared);
    EXPECT_TRUE(h[3].name.empty());

    // Warned once per name, not once per write.
    int sped = 0;
    // "Speed" does not contain "Sped", so the warning about the wrong setter is not counted here.
    for (const LogEntry& e : world.log().Entries())
        sped += e.text.find("Sped") != std::string::npos ? 1 : 0;
    EXPECT_EQ(sped, 1);
    EXPECT_TRUE(world.log().Contains("Speed is not a int"));
}

TEST_F(AnimatorTest, WithoutAHistoryWritesStillApplyAndFaultsStillWarn) {
    animator.AddParameter("Speed", Type::Float);
    animator.AddParameter("Rnd", Type::Int);
    animator.AddParameter("Attack", Type::Trigger);
    animator.SetFloat("Speed", 1);
    animator.historyCapacity = 0;  // what was recorded goes with the next write
    animator.SetFloat("Speed", 2.5f);
    animator.SetInteger("Rnd", 3);
    animator.SetTrigger("Attack");
    animator.SetInteger("Speed", 7);  // wrong setter: ignored, warned
    animator.SetFloat("Sped", 4);     // undeclared: warned
    EXPECT_EQ(animator.GetFloat("Speed"), 2.5f);
    EXPECT_EQ(animator.GetInteger("Rnd"), 3);
    EXPECT_TRUE(animator.GetBool("Attack"));
    EXPECT_TRUE(animator.history().empty());
    EXPECT_TRUE(world.log().Contains("Speed is not a int"));
    EXPECT_TRUE(world.log().Contains("Sped does not exist"));
}

TEST_F(AnimatorTest, TriggerLivesUntilTheEndOfTheFrameItWasSetIn) {
    animator.AddParameter("Attack", Type::Trigger);
    auto& driver = object.AddComponent<Driver>();
    std::vector<bool> inLateUpdate;
    int frame = 0;
    // The counter goes up in LateUpdate, so the trigger is set in the second frame. LateUpdate of
    // that same frame still sees it, which gives false, true, false over three frames.
    driver.onUpdate = [&] {
        if (frame == 1) animator.SetTrigger("Attack");
    };
    driver.onLateUpdate = [&] {
        inLateUpdate.push_back(animator.GetBool("Attack"));
        ++frame;
    };
    Step();
    Step();
    EXPECT_FALSE(animator.GetBool("Attack"));  // consumed at the end of frame 1
    Step();
    EXPECT_EQ(inLateUpdate, (std::vector<bool>{false, true, false}));

    // Set between frames: alive through the next frame, gone after it.
    animator.SetTrigger("Attack");
    EXPECT_TRUE(animator.GetBool("Attack"));
    Step();
    EXPECT_EQ(inLateUpdate.back(), true);
    EXPECT_FALSE(animator.GetBool("Attack"));

    // Reset and explicit consumption.
    animator.SetTrigger("Attack");
    animator.ResetTrigger("Attack");
    EXPECT_FALSE(animator.GetBool("Attack"));
    animator.SetTrigger("Attack");
    // Returns whether the trigger was set and clears it, so a second call in a row returns false.
    EXPECT_TRUE(animator.ConsumeTrigger("Attack"));
    EXPECT_FALSE(animator.ConsumeTrigger("Attack"));
    EXPECT_EQ(animator.history().back().type, Type::Trigger);

    // A disabled animator does not run: its trigger waits.
    animator.SetTrigger("Attack");
    animator.SetEnabled(false);
    Step();
    EXPECT_TRUE(animator.GetBool("Attack"));
    animator.SetEnabled(true);
    Step();
    EXPECT_FALSE(animator.GetBool("Attack"));
}

TEST_F(AnimatorTest, StateTableTakesTheFirstMatchingTriggerRowOncePerFrame) {
    animator.AddParameter("Jump", Type::Trigger);
    animator.AddParameter("GetHit", Type::Trigger);
    // The third argument limits the row to one source state. The row below has none and applies
    // from any state.
    animator.AddTransition("Jump", "InAir", "Idle");
    animator.AddTransition("GetHit", "Hit");
    animator.Play("Move");
    animator.SetTrigger("Jump");  // no row from Move: consumed without a change
    Step();
    EXPECT_EQ(animator.currentState(), "Move");
    animator.Play("Idle");
    animator.SetTrigger("GetHit");
    // GetHit is set first, yet the Jump row was added first and is taken. Table order decides, not
    // the order in which triggers were set.
    animator.SetTrigger("Jump");
    Step();
    EXPECT_EQ(animator.currentState(), "InAir");  // first row wins; GetHit consumed too
    EXPECT_FLOAT_EQ(animator.normalizedTime(), 0.0f);
    EXPECT_FALSE(animator.GetBool("GetHit"));
}

TEST_F(AnimatorTest, AStateWithAnExitRowPlaysOnceThenGoesOnUnlessATriggerRowIsTaken) {
    animator.AddParameter("Attack", Type::Trigger);
    animator.AddTransition("Attack", "Attack");
    animator.AddExitTransition("Attack", "Idle");
    animator.AddExitTransition("Attack", "Locomotion");  // replaces the first row
    animator.SetStateLength("Attack", 0.3f);
    animator.Play("Locomotion");
    animator.SetTrigger("Attack");
    Step();
    EXPECT_EQ(animator.currentState(), "Attack");
    Step();
    Step();
    EXPECT_EQ(animator.currentState(), "Attack");  // 0.2 s of 0.3 s
    Step();
    EXPECT_EQ(animator.currentState(), "Locomotion");  // through once, from its start
    EXPECT_FLOAT_EQ(animator.normalizedTime(), 0.0f);
    for (int i = 0; i < 20; ++i)
        Step();
    EXPECT_EQ(animator.currentState(), "Locomotion");  // a looping state has no exit

    // A strike requested in the frame the last one ends starts again at once.
    animator.SetTrigger("Attack");
    Step();
    Step();
    Step();
    animator.SetTrigger("Attack");
    Step();
    EXPECT_EQ(animator.currentState(), "Attack");
    EXPECT_FLOAT_EQ(animator.normalizedTime(), 0.0f);

    // Paused, a state does not run out.
    world.time().SetTimeScale(0);
    for (int i = 0; i < 10; ++i)
        Step();
    EXPECT_EQ(animator.currentState(), "Attack");
}

TEST_F(AnimatorTest, EnablingAgainStartsFromTheDefaultStateWithNoTriggerSet) {
    animator.AddParameter("Death", Type::Trigger);
    animator.AddParameter("Speed", Type::Float);
    animator.AddTransition("Death", "Death");
    animator.SetTrigger("Death");
    Step();
    ASSERT_EQ(animator.currentState(), "Death");
    object.SetActive(false);  // without a default state the state is kept
    object.SetActive(true);
    EXPECT_EQ(animator.currentState(), "Death");

    animator.defaultState = "Locomotion";
    animator.SetFloat("Speed", 2);
    object.SetActive(false);
    animator.SetTrigger("Death");  // set while away
    object.SetActive(true);
    EXPECT_EQ(animator.currentState(), "Locomotion");
    EXPECT_FLOAT_EQ(animator.normalizedTime(), 0.0f);
    EXPECT_FALSE(animator.GetBool("Death"));
    EXPECT_EQ(animator.GetFloat("Speed"), 2.0f);  // values are the game's to reset
    Step();
    EXPECT_EQ(animator.currentState(), "Locomotion");
}

TEST_F(AnimatorTest, NormalizedTimeFollowsTheUpdateModesClockAndSpeed) {
    animator.SetStateLength("Idle", 2);
    animator.Play("Idle");
    Step();
    EXPECT_NEAR(animator.normalizedTime(), 0.05f, 1e-6f);  // 0.1 s of 2 s
    animator.speed = 2;
    Step();
    EXPECT_NEAR(animator.normalizedTime(), 0.15f, 1e-6f);

    animator.speed = 1;
    world.time().SetTimeScale(0);
    for (int i = 0; i < 5; ++i)
        Step();
    EXPECT_NEAR(animator.normalizedTime(), 0.15f, 1e-6f);  // Normal: frozen while paused

    animator.updateMode = AnimatorUpdateMode::UnscaledTime;
    for (int i = 0; i < 5; ++i)
        Step();
    EXPECT_NEAR(animator.normalizedTime(), 0.4f, 1e-5f);  // real seconds go on

    animator.updateMode = AnimatorUpdateMode::Normal;
    world.time().SetTimeScale(0.5f);
    Step();
    EXPECT_NEAR(animator.normalizedTime(), 0.425f, 1e-5f);

    animator.Play("Idle", 0.9f);  // restart part-way
    EXPECT_FLOAT_EQ(animator.normalizedTime(), 0.9f);
    animator.Play("Run");  // states without a length take 1 second
    world.time().SetTimeScale(1);
    Step();
    EXPECT_NEAR(animator.normalizedTime(), 0.1f, 1e-6f);
    animator.SetStateLength("Run", 0.5f);  // a new length counts from the next frame
    Step();
    EXPECT_NEAR(animator.normalizedTime(), 0.3f, 1e-6f);
}

TEST_F(AnimatorTest, CopiesKeepTheControllerAndStartWithAnEmptyHistory) {
    animator.AddParameter("Speed", Type::Float);
    animator.AddParameter("Death", Type::Trigger);
    animator.AddTransition("Death", "Dead");
    animator.SetFloat("Speed", 1.5f);
    // The copy takes over parameters, current values and transitions, but not the recorded writes.
    GameObject& copy = world.Instantiate(object);
    Animator* a = copy.GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetFloat("Speed"), 1.5f);
    EXPECT_TRUE(a->history().empty());
    a->SetTrigger("Death");  // the copy runs on its own
    Step();
    EXPECT_EQ(a->currentState(), "Dead");
    // The trigger was set on the copy alone, so the original has entered no state.
    EXPECT_EQ(animator.currentState(), "");

    // The history keeps only the newest writes beyond its capacity.
    animator.historyCapacity = 3;
    // The writes are 0 to 4. With room for three, 2, 3 and 4 remain, and the front is the oldest
    // of them.
    for (int i = 0; i < 5; ++i)
        animator.SetFloat("Speed", static_cast<float>(i));
    ASSERT_EQ(animator.history().size(), 3u);
    EXPECT_EQ(animator.history().front().floatValue, 2.0f);

    world.Destroy(copy);
    Step();  // a destroyed animator drops out of the service safely
    Step();
}

// The service steps every animator that awoke until it is destroyed, whichever way: its object
// or the component alone, between frames or during one; the others step on in their order.
TEST_F(AnimatorTest, DestroyedAnimatorsLeaveTheServiceAndTheOthersStepOn) {
    std::vector<Animator*> all;
    for (int i = 0; i < 6; ++i) {
        GameObject& go = world.CreateObject("bot" + std::to_string(i));
        Animator& a = go.AddComponent<Animator>();
        a.AddParameter("Hit", Type::Trigger);
        a.AddTransition("Hit", "Hurt");
        a.Play("Walk");
        all.push_back(&a);
    }
    Step();
    world.Destroy(all[1]->gameObject());  // between frames
    auto& driver = all[5]->gameObject().AddComponent<Driver>();
    driver.onUpdate = [&] {
        world.Destroy(*all[3]);  // the component only, during the frame
        all[4]->SetTrigger("Hit");
        driver.onUpdate = nullptr;
    };
    Step();
    Step();
    for (int i : {0, 2, 5})
        EXPECT_NEAR(all[i]->normalizedTime(), 0.3f, 1e-5f) << i;
    EXPECT_EQ(all[4]->currentState(), "Hurt");  // seen at the end of the frame it was set in
    EXPECT_NEAR(all[4]->normalizedTime(), 0.1f, 1e-5f);
    // An animator made after the holes were closed steps with the rest.
    GameObject& late = world.CreateObject("late");
    Animator& a = late.AddComponent<Animator>();
    a.Play("Walk");
    world.Destroy(*all[0]);
    Step();
    EXPECT_NEAR(a.normalizedTime(), 0.1f, 1e-5f);
    EXPECT_NEAR(all[2]->normalizedTime(), 0.4f, 1e-5f);
}

}  // namespace
