/*
 * Pins down the behaviour that callers of the shared helpers rely on: which list operations raise
 * events, the order an enum cycles in, what an invoke does with no listener, how singletons live
 * and die, and which time a cooldown counts. Helpers that are components are tested in a World of
 * their own, stepped by hand.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/core/World.h"
#include "utils/EnumGenerator.h"
#include "utils/MonoSingleton.h"
#include "utils/ObservableList.h"
#include "utils/SafetyAction.h"
#include "utils/Singleton.h"
#include "utils/Timer.h"

namespace {
// Declared with the larger value first, so that numeric and declaration order differ and the
// cycling test can tell them apart.
enum class Two { B = 5, A = 1 };
enum class One { Only = 3 };
}  // namespace

// A specialization has to stand outside the unnamed namespace and before the first use of
// EnumGenerator<Two>, so that namespace is closed above and opened again below. The values stay
// unsorted here; ordering them is the generator's work.
template <>
struct Quillomb::Utils::EnumMembers<Two> {
    static constexpr std::array values{Two::B, Two::A};
};
template <>
struct Quillomb::Utils::EnumMembers<One> {
    static constexpr std::array values{One::Only};
};

namespace {

using Quillomb::Utils::EnumGenerator;
using Quillomb::Utils::ObservableList;

TEST(ObservableList, AddAndRemoveRaiseOnceEachOtherOperationsNothing) {
    ObservableList<int> list;
    int added = 0, removed = 0;
    list.Added.Add([&] { ++added; });
    list.Removed.Add([&] { ++removed; });
    list.Add(1);
    list.Add(2);
    list.AddRange(std::vector<int>{3, 4});
    list.Insert(0, 9);
    list[0] = 8;
    // Only the two Add calls count; AddRange, Insert and the assignment by index raise nothing.
    EXPECT_EQ(added, 2);
    EXPECT_TRUE(list.Remove(2));
    EXPECT_FALSE(list.Remove(42));  // not there: still announced
    EXPECT_EQ(removed, 2);
    list.Clear();
    EXPECT_EQ(removed, 2);
    EXPECT_EQ(list.Count(), 0u);
}

TEST(ObservableList, RemoveTakesTheFirstEqualItem) {
    // Taking the last 1 instead would leave {1, 2}.
    ObservableList<int> list{1, 2, 1};
    list.Remove(1);
    EXPECT_EQ(list.Items(), (std::vector<int>{2, 1}));
    EXPECT_EQ(list.FindAll([](int v) { return v == 1; }).size(), 1u);
}

TEST(EnumGenerator, CyclesInNumericOrderAndCursorsAreIndependent) {
    EnumGenerator<Two> gen;
    EXPECT_EQ(gen.GetEnumValues(), (std::vector<Two>{Two::A, Two::B}));
    // Taken before the GetNext calls, so a shared position would show: three calls move the
    // generator to A, while this cursor has yet to start.
    auto cursor = gen.GetEnumerator();
    EXPECT_EQ(gen.GetNext(), Two::A);
    EXPECT_EQ(gen.GetNext(), Two::B);
    EXPECT_EQ(gen.GetNext(), Two::A);
    EXPECT_TRUE(cursor.MoveNext());
    EXPECT_EQ(cursor.Current(), Two::A);  // untouched by GetNext
    EXPECT_EQ(gen.GetNext(), Two::B);

    EnumGenerator<One> one;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(one.GetNext(), One::Only);
}

TEST(SafetyAction, InvokesOnlyWhenSomethingListens) {
    Engine::Event<int, float> e;
    SafetyAction::SafeInvoke(e, 1, 2.0f);  // nobody: nothing happens
    int got = 0;
    e.Add([&](int a, float b) { got = a + static_cast<int>(b); });
    SafetyAction::SafeInvoke(e, 1, 2.0f);
    EXPECT_EQ(got, 3);
    // Calling an empty std::function directly would throw std::bad_function_call.
    std::function<void(int)> empty;
    SafetyAction::SafeInvoke(empty, 5);
    std::function<void()> f = [&] { got = 99; };
    SafetyAction::SafeInvoke(f);
    EXPECT_EQ(got, 99);
}

class GameDataLike : public Quillomb::Utils::Singleton<GameDataLike> {
  public:
    int awakeAfterBase = 0;

  protected:
    void Awake() override {
        Singleton::Awake();
        // The base Awake destroys a later copy. Work after it must stop here, or the copy would go
        // on setting itself up while being discarded.
        if (!IsAlive()) return;
        ++awakeAfterBase;
    }
};

TEST(Singleton, FirstInstanceWinsAndSurvivesLoadsLaterCopiesDestroyThemselves) {
    Engine::World world;
    world.scenes().RegisterScene(
        "menu", [](Engine::World& w) { w.CreateObject("data").AddComponent<GameDataLike>(); });
    world.scenes().LoadScene("menu");
    GameDataLike* first = GameDataLike::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->awakeAfterBase, 1);
    Engine::Ref<GameDataLike> firstRef(first);
    world.scenes().LoadScene("menu");  // the scene's own copy destroys itself
    world.Step(0.1);
    EXPECT_TRUE(firstRef);
    EXPECT_EQ(GameDataLike::Instance(), first);
    EXPECT_EQ(world.FindObjectsOfType<GameDataLike>().size(), 1u);

    world.Destroy(first->gameObject());  // a destroyed instance counts as absent
    EXPECT_EQ(GameDataLike::Instance(), nullptr);
    auto& next = world.CreateObject("again").AddComponent<GameDataLike>();
    EXPECT_EQ(GameDataLike::Instance(), &next);
}

class Service : public MonoSingleton<Service> {};

TEST(MonoSingleton, CreatedOnFirstUseAndGoneForTheRunOnceDestroyed) {
    {
        // The block ends this world before the next one begins; the destroyed mark must not carry
        // over into the new run.
        Engine::World world;
        Service* s = Service::Instance();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->gameObject().name, "Service");
        EXPECT_EQ(Service::Instance(), s);
        world.Destroy(s->gameObject());
        EXPECT_EQ(Service::Instance(), nullptr);
        EXPECT_TRUE(Service::IsDestroyed());
    }
    Engine::World fresh;  // a new run starts clean
    auto& existing = fresh.CreateObject("placed").AddComponent<Service>();
    EXPECT_EQ(Service::Instance(), &existing);
}

TEST(Timer, ReadyAfterCooldownCountingGameTime) {
    Engine::World world;
    auto& timer = world.CreateObject("t").AddComponent<Quillomb::Utils::Timer>();
    world.Step(0.1);
    EXPECT_TRUE(timer.Ready());  // never set: ready from the first frame
    // First 0.2 s pass, then ten frames at time scale 0 add nothing, then 0.2 s more make 0.4,
    // past the cooldown of 0.3. No check falls on 0.3 itself, where rounding of the 0.1 steps
    // could decide.
    timer.SetCooldown(0.3f);
    EXPECT_FALSE(timer.Ready());
    world.Run(2, 0.1);
    EXPECT_FALSE(timer.Ready());
    world.time().SetTimeScale(0);
    world.Run(10, 0.1);
    EXPECT_FALSE(timer.Ready());
    world.time().SetTimeScale(1);
    world.Run(2, 0.1);
    EXPECT_TRUE(timer.Ready());
    // Starts the same cooldown of 0.3 s again.
    timer.Reset();
    EXPECT_FALSE(timer.Ready());
    timer.SetCooldown(0);
    EXPECT_TRUE(timer.Ready());
}

}  // namespace
