#include "korvalund/platform/FrameTurn.h"

#include "testsupport/MessageLoop.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace frameTurnTests
{

namespace
{

using korvalund::FrameTurn;

// Work posted from another thread, as a device's readings are; each records its number.
void postFromAnotherThread(std::vector<int>& ran, int first, int count)
{
    std::thread poster(
        [&ran, first, count]
        {
            for (int number = first; number < first + count; ++number)
                FrameTurn::post([&ran, number] { ran.push_back(number); });
        });
    poster.join();
}

std::vector<int> numbers(int first, int count)
{
    std::vector<int> all;
    for (int number = first; number < first + count; ++number)
        all.push_back(number);
    return all;
}

TEST(FrameTurn, WithoutASourceWorkRunsAtOnceInOrder)
{
    std::vector<int> ran;
    postFromAnotherThread(ran, 0, 50);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ran.size() == 50; }));
    EXPECT_EQ(ran, numbers(0, 50));
}

// While a window provides frames, work waits for the next one instead of waking the message
// thread; none is dropped or reordered, and none waits for a frame that does not come: not once the
// last source has gone, nor once the frames have stopped for longer than the longest wait.
TEST(FrameTurn, WithASourceWorkWaitsForTheFrameAndNeverLongerThanItMust)
{
    std::vector<int> ran;
    std::optional<FrameTurn::Source> source;
    source.emplace();
    postFromAnotherThread(ran, 0, 20);
    testsupport::drainMessageLoop();
    EXPECT_TRUE(ran.empty()) << "the work waits for the frame";
    // At the frame, outside the framework's callback but in the same turn.
    FrameTurn::runAfterThisCallback();
    EXPECT_TRUE(ran.empty());
    testsupport::drainMessageLoop();
    EXPECT_EQ(ran, numbers(0, 20));

    ran.clear();
    postFromAnotherThread(ran, 20, 5);
    source.reset();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ran.size() == 5; }));
    EXPECT_EQ(ran, numbers(20, 5));

    ran.clear();
    source.emplace();
    FrameTurn::runPending();
    const auto frame = juce::Time::getMillisecondCounter();
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&] { return juce::Time::getMillisecondCounter() - frame > FrameTurn::longestWait.count(); }));
    postFromAnotherThread(ran, 25, 1);
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return ran.size() == 1; })) << "the frames stopped";
}

TEST(FrameTurn, WorkAfterOneThatThrowsStillRunsFirst)
{
    std::vector<int> ran;
    const FrameTurn::Source source;
    FrameTurn::post([&] { ran.push_back(1); });
    FrameTurn::post([] { throw std::runtime_error("failed"); });
    FrameTurn::post([&] { ran.push_back(3); });
    juce::MessageManager::callAsync([&] { ran.push_back(0); });
    EXPECT_THROW(FrameTurn::runPending(), std::runtime_error);
    EXPECT_EQ(ran, (std::vector<int> { 1 }));
    FrameTurn::post([&] { ran.push_back(4); });
    testsupport::drainMessageLoop();
    EXPECT_EQ(ran, (std::vector<int> { 1, 0, 3, 4 }));
}

} // namespace

} // namespace frameTurnTests
