/*
 * Checks in which order a listener list delivers calls, and what happens when a listener changes
 * the list from inside its own callback. The recorders write to one shared log, so the order
 * across listeners can be compared as a whole. Before a call, a test gives a recorder an action
 * that removes, adds, calls again or throws; the log then shows who was reached.
 */
#include "utils/ListenerList.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace listenerListTests
{

namespace
{

struct Listener
{
    virtual ~Listener() = default;
    virtual void changed(int value) = 0;
    virtual void observe(const std::string& text) const = 0;
};

// Records every call in a shared log and runs an optional action from inside it.
struct Recorder : Listener
{
    Recorder(std::string n, std::vector<std::string>& l)
        : name(std::move(n))
        , log(l)
    {
    }

    void changed(int value) override
    {
        // The entry is written before the action runs, so the log shows the call even if the
        // action throws or removes this listener.
        log.push_back(name + ":" + std::to_string(value));
        if (onCall)
            onCall();
    }
    void observe(const std::string& text) const override
    {
        // Keeps the address, not the text, so that a test can tell the caller's own object from a
        // copy.
        seen.push_back(&text);
        log.push_back(name + ":" + text);
    }

    std::string name;
    std::vector<std::string>& log;
    std::function<void()> onCall;
    // Mutable because observe() is const.
    mutable std::vector<const std::string*> seen;
};

struct ListenerListTest : testing::Test
{
    // The order of these members matters: the recorders hold a reference to the log, so it must
    // exist first, and the list is destroyed before the listeners it was given.
    std::vector<std::string> log;
    Recorder a { "a", log }, b { "b", log }, c { "c", log }, d { "d", log };
    utils::ListenerList<Listener> list;
};

TEST_F(ListenerListTest, CallsInOrderOfAdditionAndDuplicatesTwice)
{
    list.add(a);
    list.add(b);
    list.add(a);
    list.call(&Listener::changed, 1);
    EXPECT_EQ(log, (std::vector<std::string> { "a:1", "b:1", "a:1" }));

    log.clear();
    // One removal takes out both entries of a, which brings the size from 3 to 1.
    list.remove(a);
    EXPECT_FALSE(list.contains(a));
    EXPECT_EQ(list.size(), 1u);
    list.call(&Listener::changed, 2);
    EXPECT_EQ(log, (std::vector<std::string> { "b:2" }));
}

TEST_F(ListenerListTest, ConstReferenceArgumentIsTheCallersObject)
{
    list.add(a);
    list.add(b);
    const std::string text = "x";
    list.call(&Listener::observe, text);
    // Stops the test here if a was not called, since the next line reads the first element.
    ASSERT_EQ(a.seen.size(), 1u);
    EXPECT_EQ(a.seen[0], &text);
    EXPECT_EQ(b.seen[0], &text);
}

// Each case: which listener acts during the call, what it does, and who is called.
TEST_F(ListenerListTest, ChangesDuringACallFollowTheDeliveryRules)
{
    struct Case
    {
        const char* description;
        // Installs the action for the first call. The second call runs without it and so shows
        // what the first one left behind in the list.
        std::function<void(ListenerListTest&)> arrange;
        std::vector<std::string> firstCall;
        std::vector<std::string> secondCall;
    };
    // The second case shows why positions must be adjusted: with a, b, c in the list, removing a
    // during b's turn moves c from position 2 to 1, and a loop that simply went on to position 2
    // would skip it.
    const Case cases[] = {
        { "b removes itself: c still called", [](ListenerListTest& t) { t.b.onCall = [&t] { t.list.remove(t.b); }; },
            { "a:1", "b:1", "c:1" }, { "a:2", "c:2" } },
        { "b removes a, already called: c neither skipped nor repeated",
            [](ListenerListTest& t) { t.b.onCall = [&t] { t.list.remove(t.a); }; }, { "a:1", "b:1", "c:1" },
            { "b:2", "c:2" } },
        { "a removes c before its turn: c not called",
            [](ListenerListTest& t) { t.a.onCall = [&t] { t.list.remove(t.c); }; }, { "a:1", "b:1" },
            { "a:2", "b:2" } },
        { "a adds d: d only receives the next call",
            [](ListenerListTest& t)
            {
                t.a.onCall = [&t]
                {
                    if (! t.list.contains(t.d))
                        t.list.add(t.d);
                };
            },
            { "a:1", "b:1", "c:1" }, { "a:2", "b:2", "c:2", "d:2" } },
        { "b removes a, b and c: nothing after b",
            [](ListenerListTest& t)
            {
                t.b.onCall = [&t]
                {
                    t.list.remove(t.a);
                    t.list.remove(t.b);
                    t.list.remove(t.c);
                };
            },
            { "a:1", "b:1" }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.description);
        log.clear();
        // A fresh list for each case, as earlier cases leave removed or added listeners behind.
        list = {};
        // The loop variable c hides the fixture's recorder c, hence this->c.
        a.onCall = b.onCall = this->c.onCall = d.onCall = nullptr;
        list.add(a);
        list.add(b);
        list.add(this->c);
        c.arrange(*this);

        list.call(&Listener::changed, 1);
        EXPECT_EQ(log, c.firstCall);
        log.clear();
        a.onCall = b.onCall = this->c.onCall = d.onCall = nullptr;
        list.call(&Listener::changed, 2);
        EXPECT_EQ(log, c.secondCall);
    }
}

TEST_F(ListenerListTest, NestedCallAndRemovalKeepBothCallsInStep)
{
    list.add(a);
    list.add(b);
    list.add(c);
    // While the outer call is at b, b starts a nested call; inside it a is removed.
    bool nested = false;
    // The nested call reaches b again, and the flag keeps that second visit from starting another
    // nested call without end.
    b.onCall = [&]
    {
        if (nested)
            return;
        nested = true;
        // call() also takes a callable that receives the listener, not just a member function with
        // its arguments.
        list.call(
            [&](Listener& l)
            {
                // At this moment two calls are under way: the outer one at b and the nested one at
                // c. Removing a shifts the listeners after it by one place, and both calls must
                // allow for that. The outer call then goes on to c, which gives the final c:1;
                // without the adjustment it would miss c.
                if (&l == &c)
                    list.remove(a);
                l.changed(9);
            });
    };
    list.call(&Listener::changed, 1);
    EXPECT_EQ(log, (std::vector<std::string> { "a:1", "b:1", "a:9", "b:9", "c:9", "c:1" }));
}

TEST_F(ListenerListTest, ExceptionEndsTheCallAndLeavesTheListUsable)
{
    list.add(a);
    list.add(b);
    list.add(c);
    a.onCall = [] { throw std::runtime_error("stop"); };
    // The exception passes through call() to the caller, and b and c, which come after a, are not
    // reached.
    EXPECT_THROW(list.call(&Listener::changed, 1), std::runtime_error);
    EXPECT_EQ(log, (std::vector<std::string> { "a:1" }));

    // A removal after the failed call must not touch the call that has ended.
    log.clear();
    a.onCall = nullptr;
    list.remove(a);
    list.call(&Listener::changed, 2);
    EXPECT_EQ(log, (std::vector<std::string> { "b:2", "c:2" }));
}

} // namespace

} // namespace listenerListTests
