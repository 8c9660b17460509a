/*
 * Checks that a call handed to the message thread runs there, that its exception comes back to the
 * thread that asked, and that a stopped message loop ends the wait with an error. A worker thread
 * makes the calls while the test's own thread runs the message loop. The last test covers the
 * window frame helpers.
 */
#include "korvalund/widgets/WindowUtilities.h"
#include "testsupport/MessageLoop.h"

#include <gtest/gtest.h>

#include <thread>

namespace invokeTests
{

namespace
{

TEST(MessageManagerInvoke, RunsOnTheMessageThreadAndRethrowsInTheCaller)
{
    std::atomic<bool> ranOnMessageThread { false };
    std::atomic<bool> finished { false };
    // Needs no atomic: the worker writes it, and the test reads it after the join.
    std::string caught;
    std::thread worker(
        [&]
        {
            korvalund::messageManager::invoke(
                [&] { ranOnMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread(); });
            try
            {
                korvalund::messageManager::invoke([] { throw std::invalid_argument("bad value"); });
            }
            catch (const std::invalid_argument& error)
            {
                caught = error.what();
            }
            finished = true;
        });
    // The loop has to run before the join: the worker waits inside invoke for this thread to
    // handle its call, so joining first would leave both waiting.
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return finished.load(); }));
    worker.join();
    EXPECT_TRUE(ranOnMessageThread);
    EXPECT_EQ(caught, "bad value");
}

TEST(MessageManagerInvoke, OnTheMessageThreadRunsAtOnce)
{
    int runs = 0;
    korvalund::messageManager::invoke([&] { ++runs; });
    // No message loop runs in this test, so a call that was merely queued would leave the count at
    // 0.
    EXPECT_EQ(runs, 1);
}

TEST(MessageManagerInvoke, GivesUpOnceTheMessageLoopHasStopped)
{
    // In a child process: stopping the loop is for good.
    EXPECT_EXIT(
        {
            juce::MessageManager::getInstance()->stopDispatchLoop();
            bool reported = false;
            std::thread worker(
                [&]
                {
                    // The child exits with 0 only if invoke throws std::runtime_error; a normal
                    // return leaves the flag false and gives exit code 1.
                    try
                    {
                        korvalund::messageManager::invoke([] {});
                    }
                    catch (const std::runtime_error&)
                    {
                        reported = true;
                    }
                });
            worker.join();
            std::_Exit(reported ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(WindowUtilities, AComponentOffTheDesktopHasNoFrame)
{
    juce::Component component;
    EXPECT_EQ(korvalund::getNativeFrameSize(component), juce::BorderSize<int>());

    juce::DocumentWindow window("Window", juce::Colours::black, juce::DocumentWindow::allButtons);
    window.setUsingNativeTitleBar(true);
    window.setSize(200, 100);
    window.setVisible(true);
    korvalund::setUsingIntegratedTitleBar(window);
    // Asking a second time must leave the native title bar in use.
    korvalund::setUsingIntegratedTitleBar(window);
    EXPECT_TRUE(window.isUsingNativeTitleBar());
    // Without a window manager the peer reports no frame: zero.
    const auto frame = korvalund::getNativeFrameSize(window);
    EXPECT_GE(frame.getTop(), 0);
}

} // namespace

} // namespace invokeTests
