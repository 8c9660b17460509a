#include "korvalund/actions/ActionBusHandle.h"
#include "korvalund/actions/ActionDispatcher.h"
#include "testsupport/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace actionDispatcherTests
{

namespace
{

using korvalund::Action;
using korvalund::ActionDispatcher;

// Counts live instances so that tests can see when the bus destroys an action.
struct Ping : Action
{
    explicit Ping(int n, std::shared_ptr<std::atomic<int>> alive = {})
        : number(n)
        , alive(std::move(alive))
    {
        if (this->alive)
            ++*this->alive;
    }
    ~Ping() override
    {
        if (alive)
            --*alive;
    }
    int number;
    std::shared_ptr<std::atomic<int>> alive;
};

struct Other : Action
{
};

struct Recorder : ActionDispatcher::Listener
{
    Recorder(std::string n, std::vector<std::string>& l)
        : name(std::move(n))
        , log(l)
    {
    }

    void handleAction(const Action& action) override
    {
        if (const auto* ping = action.to<Ping>())
            log.push_back(name + std::to_string(ping->number));
        else
            log.push_back(name + "?");
        if (onAction)
            onAction(action);
    }

    std::string name;
    std::vector<std::string>& log;
    std::function<void(const Action&)> onAction;
};

struct ActionDispatcherTest : testing::Test
{
    std::vector<std::string> log;
    Recorder a { "a", log }, b { "b", log }, c { "c", log }, d { "d", log };
    ActionDispatcher bus;

    ~ActionDispatcherTest() override
    {
        for (auto* r : { &a, &b, &c, &d })
            bus.removeListener(*r);
    }
};

// Final classes, as the application declares its actions, and a family under an open base.
struct Mute final : Action
{
};
struct Solo final : Action
{
};
struct Fader : Action
{
};
struct MainFader final : Fader
{
};

TEST(ActionKind, AnActionIsFoundAsItsOwnClassAndItsBasesOnly)
{
    const Mute mute;
    const MainFader fader;
    EXPECT_EQ(mute.to<Mute>(), &mute);
    EXPECT_EQ(mute.to<Solo>(), nullptr);
    EXPECT_EQ(mute.to<Fader>(), nullptr);
    EXPECT_EQ(mute.to<MainFader>(), nullptr);
    EXPECT_EQ(fader.to<MainFader>(), &fader);
    EXPECT_EQ(fader.to<Fader>(), &fader);
    EXPECT_EQ(fader.to<Mute>(), nullptr);
    const Action& asBase = fader;
    EXPECT_EQ(asBase.to<MainFader>(), &fader);
}

TEST_F(ActionDispatcherTest, DeliversOnTheMessageLoopInOrderOfRegistrationAndDispatch)
{
    bus.addListener(a);
    bus.addListener(b);
    bus.addListener(a); // already registered: still called once
    bus.addListener(c);

    bus.dispatch<Ping>(1);
    bus.dispatch(std::make_unique<Ping>(2));
    bus.dispatch(nullptr);
    EXPECT_TRUE(log.empty()) << "nothing may be delivered before the dispatcher returns to the loop";

    testsupport::drainMessageLoop();
    EXPECT_EQ(log, (std::vector<std::string> { "a1", "b1", "c1", "a2", "b2", "c2" }));
}

// Actions dispatched together are one post: nothing posted meanwhile comes between them, what a
// listener dispatches comes after them all, each listener hears each action on its own, and a
// listener that throws leaves the rest of the batch still delivered, as separate posts would.
TEST_F(ActionDispatcherTest, ABatchIsDeliveredActionByActionAsOnePost)
{
    bus.addListener(a);
    bus.addListener(b);
    a.onAction = [&](const Action& action)
    {
        if (const auto* ping = action.to<Ping>(); ping != nullptr && ping->number == 1)
            bus.dispatch<Ping>(9);
    };
    const auto batchOf = [](std::initializer_list<int> numbers)
    {
        std::vector<std::unique_ptr<Action>> actions;
        for (const auto number : numbers)
            actions.push_back(std::make_unique<Ping>(number));
        actions.push_back(nullptr);
        return actions;
    };
    bus.dispatch<Ping>(0);
    bus.dispatchAll(batchOf({ 1, 2, 3 }));
    juce::MessageManager::callAsync([&] { log.push_back("posted"); });
    bus.dispatchAll(batchOf({}));
    EXPECT_TRUE(log.empty());
    testsupport::drainMessageLoop();
    EXPECT_EQ(log,
        (std::vector<std::string> { "a0", "b0", "a1", "b1", "a2", "b2", "a3", "b3", "posted", "a9", "b9" }));

    log.clear();
    auto alive = std::make_shared<std::atomic<int>>(0);
    a.onAction = [](const Action& action)
    {
        if (action.to<Ping>()->number == 2)
            throw std::runtime_error("listener failed");
    };
    std::vector<std::unique_ptr<Action>> counted;
    for (int number = 1; number <= 3; ++number)
        counted.push_back(std::make_unique<Ping>(number, alive));
    bus.dispatchAll(std::move(counted));
    EXPECT_ANY_THROW(testsupport::drainMessageLoop());
    testsupport::drainMessageLoop();
    EXPECT_EQ(log, (std::vector<std::string> { "a1", "b1", "a2", "a3", "b3" }));
    EXPECT_EQ(alive->load(), 0);

    // An action of a batch is reference counted as a posted one is: a listener may keep it.
    juce::ReferenceCountedObjectPtr<Action> kept;
    a.onAction = [&](const Action& action)
    {
        if (action.to<Ping>()->number == 2)
            kept = const_cast<Action*>(&action);
    };
    bus.dispatchAll(batchOf({ 1, 2, 3 }));
    testsupport::drainMessageLoop();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->to<Ping>()->number, 2);
}

// A listener that ends the bus in the middle of a batch: the rest is dropped unseen and freed.
TEST_F(ActionDispatcherTest, ABatchStopsWhenTheBusGoesDuringIt)
{
    auto owned = std::make_unique<ActionDispatcher>();
    owned->addListener(a);
    a.onAction = [&](const Action&)
    {
        owned->removeListener(a);
        owned.reset();
    };
    auto alive = std::make_shared<std::atomic<int>>(0);
    std::vector<std::unique_ptr<Action>> actions;
    for (int number = 1; number <= 3; ++number)
        actions.push_back(std::make_unique<Ping>(number, alive));
    owned->dispatchAll(std::move(actions));
    testsupport::drainMessageLoop();
    EXPECT_EQ(log, (std::vector<std::string> { "a1" }));
    EXPECT_EQ(alive->load(), 0);
}

TEST_F(ActionDispatcherTest, ActionIsDestroyedAfterDeliveryAlsoWithoutListeners)
{
    auto alive = std::make_shared<std::atomic<int>>(0);
    bus.dispatch<Ping>(1, alive);
    EXPECT_EQ(*alive, 1);
    testsupport::drainMessageLoop();
    EXPECT_EQ(*alive, 0);

    bus.addListener(a);
    bus.dispatch<Ping>(2, alive);
    testsupport::drainMessageLoop();
    EXPECT_EQ(*alive, 0);
    EXPECT_EQ(log, (std::vector<std::string> { "a2" }));
}

TEST_F(ActionDispatcherTest, CopiesShareOneListenerList)
{
    ActionDispatcher copy(bus);
    ActionDispatcher assigned;
    assigned = copy;
    const auto& self = assigned;
    assigned = self;

    copy.addListener(a);
    assigned.addListener(b);
    bus.dispatch<Ping>(1);
    assigned.dispatch<Ping>(2);
    testsupport::drainMessageLoop();
    EXPECT_EQ(log, (std::vector<std::string> { "a1", "b1", "a2", "b2" }));

    log.clear();
    bus.removeListener(a);
    copy.dispatch<Ping>(3);
    testsupport::drainMessageLoop();
    EXPECT_EQ(log, (std::vector<std::string> { "b3" }));
    copy.removeListener(b);

    EXPECT_TRUE(assigned.isSameBusAs(bus));
    EXPECT_TRUE(bus.isSameBusAs(copy));
    EXPECT_FALSE(bus.isSameBusAs(ActionDispatcher()));
    assigned = ActionDispatcher();
    EXPECT_FALSE(assigned.isSameBusAs(bus)) << "an assignment joins the other bus";
}

TEST_F(ActionDispatcherTest, ActionThroughACopyDestroyedBeforeDeliveryReachesNobody)
{
    bus.addListener(a);
    auto alive = std::make_shared<std::atomic<int>>(0);
    auto copy = std::make_unique<ActionDispatcher>(bus);
    copy->dispatch<Ping>(1, alive);
    bus.dispatch<Ping>(2, alive);
    copy.reset();

    testsupport::drainMessageLoop();
    EXPECT_EQ(log, (std::vector<std::string> { "a2" }));
    EXPECT_EQ(*alive, 0) << "the undelivered action must still be destroyed";
}

TEST_F(ActionDispatcherTest, ActionsThroughAHandleAreDeliveredAfterItsLastCopyHasGone)
{
    bus.addListener(a);
    auto alive = std::make_shared<std::atomic<int>>(0);
    {
        auto handle = std::make_unique<korvalund::ActionBusHandle>(bus);
        std::function<void()> work = [copy = *handle, alive] { copy->dispatch<Ping>(1, alive); };
        work();
        handle->get().dispatch<Ping>(2, alive);
        handle.reset();
        // The work, holding the last copy, ends on another thread before anything is delivered.
        std::thread([work = std::move(work)]() mutable { work = nullptr; }).join();
    }
    bus.dispatch<Ping>(3, alive);
    testsupport::drainMessageLoop();
    EXPECT_EQ(log, (std::vector<std::string> { "a1", "a2", "a3" }));
    EXPECT_EQ(*alive, 0);
}

TEST_F(ActionDispatcherTest, ListChangesDuringDeliveryFollowTheRules)
{
    bus.addListener(a);
    bus.addListener(b);
    bus.addListener(c);
    // b removes itself; a adds d, which must only hear the next action; c dispatches a follow-up
    // that is delivered after the current one.
    b.onAction = [this](const Action&) { bus.removeListener(b); };
    a.onAction = [this](const Action&) { bus.addListener(d); };
    c.onAction = [this](const Action& action)
    {
        if (action.to<Ping>() != nullptr)
            bus.dispatch<Other>();
    };

    bus.dispatch<Ping>(1);
    testsupport::drainMessageLoop();
    testsupport::drainMessageLoop();
    EXPECT_EQ(log, (std::vector<std::string> { "a1", "b1", "c1", "a?", "c?", "d?" }));
}

// A ping of a class that comes many times a second: only the listeners for its class hear it.
struct Reading final : Ping
{
    using Ping::Ping;
    bool reachesOnlyListenersForItsClass() const override { return true; }
};

struct Unheard final : Action
{
    bool reachesOnlyListenersForItsClass() const override { return true; }
};

// The listeners for a class hear it in their order of registration for it, in its turn among the
// bus's other actions, through every copy of the bus; the bus's other listeners never do, nor does
// anyone hear a class that has no listeners, and a listener removed from the bus leaves every list.
TEST_F(ActionDispatcherTest, AnActionForItsClassReachesOnlyTheListenersForItsClass)
{
    bus.addListener(a);
    bus.addListener(b);
    const ActionDispatcher copy(bus);
    copy.addListenerFor<Reading>(c);
    bus.addListenerFor<Reading>(a);
    bus.addListenerFor<Reading>(c); // already registered for it: still called once
    // Adding a list for another class while one is being called leaves the call as it was.
    c.onAction = [&](const Action&) { bus.addListenerFor<Unheard>(d); };

    bus.dispatch<Ping>(1);
    copy.dispatch<Reading>(2);
    bus.dispatch<Unheard>();
    bus.dispatch<Ping>(3);
    testsupport::drainMessageLoop();
    EXPECT_EQ(log, (std::vector<std::string> { "a1", "b1", "c2", "a2", "d?", "a3", "b3" }));

    log.clear();
    c.onAction = nullptr;
    copy.removeListener(c);
    bus.removeListener(d);
    bus.dispatch<Reading>(4);
    bus.dispatch<Unheard>();
    testsupport::drainMessageLoop();
    EXPECT_EQ(log, (std::vector<std::string> { "a4" }));
}

TEST_F(ActionDispatcherTest, ListenerRemovingAnEarlierOneSkipsNobody)
{
    bus.addListener(a);
    bus.addListener(b);
    bus.addListener(c);
    b.onAction = [this](const Action&) { bus.removeListener(a); };
    bus.dispatch<Ping>(1);
    bus.dispatch<Ping>(2);
    testsupport::drainMessageLoop();
    EXPECT_EQ(log, (std::vector<std::string> { "a1", "b1", "c1", "b2", "c2" }));
}

TEST_F(ActionDispatcherTest, ListenerDestroyingTheLastCopyEndsDeliveryNormally)
{
    auto owned = std::make_unique<ActionDispatcher>();
    owned->addListener(a);
    owned->addListener(b);
    a.onAction = [&](const Action&)
    {
        owned->removeListener(a);
        owned.reset();
    };
    // The copy that dispatches must stay alive for the delivery to happen at all; the listener
    // then destroys the other, last remaining holder of the list's original handle.
    ActionDispatcher dispatcher(*owned);
    dispatcher.dispatch<Ping>(1);
    testsupport::drainMessageLoop();
    EXPECT_EQ(log, (std::vector<std::string> { "a1", "b1" }));
    dispatcher.removeListener(b);
}

TEST_F(ActionDispatcherTest, DispatchFromAnotherThreadIsDeliveredOnTheMessageThread)
{
    std::vector<bool> onMessageThread;
    a.onAction = [&](const Action&)
    { onMessageThread.push_back(juce::MessageManager::getInstance()->isThisTheMessageThread()); };
    bus.addListener(a);

    // The copy must outlive delivery: actions dispatched through a destroyed copy are dropped.
    const ActionDispatcher copy(bus);
    std::thread producer(
        [&copy]
        {
            for (int i = 0; i < 50; ++i)
                copy.dispatch<Ping>(i);
        });
    producer.join();

    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return log.size() == 50; }));
    EXPECT_EQ(log.front(), "a0");
    EXPECT_EQ(log.back(), "a49");
    EXPECT_EQ(std::count(onMessageThread.begin(), onMessageThread.end(), true), 50);
}

} // namespace

} // namespace actionDispatcherTests
