#include "testsupport/MessageLoop.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <thread>

namespace messageLoopTests
{

namespace
{

TEST(MessageLoop, DeliversMessagesPostedFromAnotherThread)
{
    bool delivered = false;
    std::thread poster([&] { juce::MessageManager::callAsync([&] { delivered = true; }); });
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return delivered; }));
    poster.join();
    EXPECT_FALSE(testsupport::runMessageLoopUntil([] { return false; }, std::chrono::milliseconds(20)));
}

TEST(MessageLoop, ComponentsOnScreenCanBeClickedAndPhotographed)
{
    juce::TextButton button("Press");
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    button.setBounds(0, 0, 120, 40);
    button.addToDesktop(0);
    button.setVisible(true);

    button.triggerClick();
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return clicks == 1; }));

    const auto file = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("kc-button.png");
    EXPECT_TRUE(testsupport::saveScreenshot(button, file));
    EXPECT_GT(file.getSize(), 0);
    file.deleteFile();
}

} // namespace

} // namespace messageLoopTests
