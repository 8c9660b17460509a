/*
 * Tests the polling of a real file for changes at short intervals. The observer's timer runs on
 * the test's own thread, so polls happen only while a test runs the message loop, and writes made
 * between such runs are seen together. The callbacks raise a shared counter; where a surplus call
 * matters, the test waits for the first call and then keeps the loop running to let another show
 * up.
 */
#include "korvalund/analytics/FileObserver.h"
#include "testsupport/MessageLoop.h"

#include <gtest/gtest.h>

#include <chrono>

namespace fileObserverTests
{

namespace
{

using namespace std::chrono_literals;

struct FileObserverTest : testing::Test
{
    juce::TemporaryFile temporary { ".txt" };
    juce::File file = temporary.getFile();
    int calls = 0;

    // Lets the observer poll for a while; absence of a call has no event to wait on.
    static void runFor(std::chrono::milliseconds duration)
    {
        const auto until = std::chrono::steady_clock::now() + duration;
        testsupport::runMessageLoopUntil([&] { return std::chrono::steady_clock::now() >= until; });
    }
};

TEST_F(FileObserverTest, ModificationGivesOneCallAtTheNextPoll)
{
    ASSERT_TRUE(file.replaceWithText("before"));
    korvalund::FileObserver observer(file, juce::RelativeTime::milliseconds(20));
    observer.onFileChanged = [&] { ++calls; };

    runFor(100ms);
    EXPECT_EQ(calls, 0) << "a file written before the observer started is no change";

    // Timer callbacks run on this thread, so no poll can fall between these writes.
    ASSERT_TRUE(file.replaceWithText("one"));
    ASSERT_TRUE(file.appendText("two"));
    ASSERT_TRUE(file.appendText("three"));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return calls > 0; }));
    runFor(100ms);
    EXPECT_EQ(calls, 1) << "several writes between two polls are one change, untouched polls none";

    // A write after a reported change must be reported again, so the observer has to compare with
    // the state it last saw, not with the one it started from.
    ASSERT_TRUE(file.appendText("four"));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return calls > 1; }));
    EXPECT_EQ(calls, 2);
}

TEST_F(FileObserverTest, WritesOfTheCallbackItselfDoNotCount)
{
    korvalund::FileObserver observer(file, juce::RelativeTime::milliseconds(20));
    observer.onFileChanged = [&]
    {
        ++calls;
        // If the next poll took this append for a new change, the callback would run again and
        // calls would pass 1.
        ASSERT_TRUE(file.appendText("written back"));
    };
    ASSERT_TRUE(file.replaceWithText("outside"));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return calls > 0; }));
    runFor(100ms);
    EXPECT_EQ(calls, 1);
}

TEST_F(FileObserverTest, FileCreatedLaterCountsAndMissingFileNever)
{
    // deleteFile also succeeds when there is nothing to delete, so this holds whether or not the
    // file exists.
    ASSERT_TRUE(file.deleteFile());
    korvalund::FileObserver observer(file, juce::RelativeTime::milliseconds(20));
    observer.onFileChanged = [&] { ++calls; };
    runFor(60ms);
    EXPECT_EQ(calls, 0);

    ASSERT_TRUE(file.replaceWithText("created"));
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return calls == 1; }));
}

TEST_F(FileObserverTest, WithoutCallbackPollsQuietlyAndCallbackMayDestroyTheObserver)
{
    auto observer = std::make_unique<korvalund::FileObserver>(file, juce::RelativeTime::milliseconds(10));
    ASSERT_TRUE(file.replaceWithText("unseen"));
    // Several polls pass over this change while no callback is set.
    runFor(50ms);

    observer->onFileChanged = [&]
    {
        ++calls;
        // Kept as the last statement because it destroys the observer that is making the call. The
        // wait below looks for the null pointer this leaves.
        observer.reset();
    };
    ASSERT_TRUE(file.replaceWithText("seen"));
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return observer == nullptr; }));
    EXPECT_EQ(calls, 1);
}

} // namespace

} // namespace fileObserverTests
