/*
 * Checks how an Event keeps and calls its handlers, using handlers that append to local state so
 * that both the calls and their order can be compared. Adding a callable returns a token for its
 * later removal, while a member function is removed by naming its object and function again. Raise
 * and TakeSnapshot both work on the handlers as they stood at that moment, so changes made
 * afterwards show only in a later raise.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace {

using Engine::Event;

struct Listener {
    std::vector<std::string>* log;
    std::string id;
    void OnEvent(int v) { log->push_back(id + std::to_string(v)); }
    void Other(int v) { log->push_back(id + "o" + std::to_string(v)); }
};

TEST(Event, RaisingWithoutHandlersDoesNothing) {
    Event<int> e;
    EXPECT_FALSE(e.HasSubscribers());
    e.Raise(1);  // must not crash
    EXPECT_EQ(e.Count(), 0u);
}

TEST(Event, HandlersRunInOrderAndMemberRemovalIsByIdentity) {
    std::vector<std::string> log;
    Listener a{&log, "a"}, b{&log, "b"};
    Event<int> e;
    e.Add(&a, &Listener::OnEvent);
    e.Add(&b, &Listener::OnEvent);
    e.Add(&a, &Listener::Other);
    e.Remove(&a, &Listener::OnEvent);  // same object, other function stays
    e.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"b1", "ao1"}));
}

TEST(Event, RemovingTakesTheLastOfDuplicatesAndUnknownRemovalIsIgnored) {
    std::vector<std::string> log;
    Event<int> e;
    auto t1 = e.Add([&](int) { log.push_back("x"); });
    e.Add([&](int) { log.push_back("y"); });
    Listener a{&log, "a"};
    e.Add(&a, &Listener::OnEvent);
    e.Add(&a, &Listener::OnEvent);
    // Takes one of the two equal entries, so Raise(2) still logs a single "a2". The next two
    // removals match nothing and must leave the list as it is.
    e.Remove(&a, &Listener::OnEvent);
    e.Remove(Engine::EventToken{999999});
    e.Remove(&a, &Listener::Other);
    e.Remove(t1);
    e.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"y", "a2"}));
}

TEST(Event, RaisingUsesASnapshot) {
    Event<> e;
    std::vector<std::string> log;
    Engine::EventToken second;
    e.Add([&] {
        log.push_back("first");
        e.Remove(second);                        // removed during raising: still runs now
        e.Add([&] { log.push_back("added"); });  // added during raising: only next time
    });
    // The first handler holds this variable by reference, so it sees the token assigned here once
    // the event is raised.
    second = e.Add([&] { log.push_back("second"); });
    e.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    log.clear();
    e.Raise();
    // The first handler adds another copy of "added" again, which again waits a raising.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "added"}));
}

TEST(Event, CopiesHaveNoHandlers) {
    Event<> e;
    int calls = 0;
    e.Add([&] { ++calls; });
    Event<> copy = e;
    copy.Raise();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(copy.HasSubscribers());
    e.Raise();
    EXPECT_EQ(calls, 1);
}

}  // namespace

namespace {

TEST(Event, SnapshotRaisesTheHandlersOfItsMoment) {
    Engine::Event<int> e;
    std::vector<int> seen;
    auto first = e.Add([&](int v) { seen.push_back(v); });
    auto snapshot = e.TakeSnapshot();
    e.Remove(first);
    // The minus sign tells the two handlers apart: the snapshot gives 3 from the old one, the
    // event gives -4 from the new one.
    e.Add([&](int v) { seen.push_back(-v); });
    snapshot.Raise(3);  // the removed handler, not the new one
    e.Raise(4);
    EXPECT_EQ(seen, (std::vector<int>{3, -4}));
}

}  // namespace
