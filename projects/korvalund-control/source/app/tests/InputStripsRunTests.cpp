#include "RunningContent.h"

#include "device/models/VirtualVesk4thGen.h"
#include "ui/inputs/InputChannelStripGroup.h"
#include "ui/inputs/InputsPage.h"

#include "testsupport/MessageLoop.h"

#include <gtest/gtest.h>

namespace inputStripsRunTests
{

namespace
{

using namespace tamberly;

// The simulated Vesk 4th Gen's inputs page through the real mediation, at the window sizes a user
// has: every strip's Velvane button reads a name, never a letter and an ellipsis.
class VeskInputStrips : public testing::Test, protected test::RunningContent
{
protected:
    void SetUp() override
    {
        model.setAnalyticsConsent(korvalund::analytics::Model::Consent::denied);
        start();
        auto options = getTamberlyVesk4thGenOptions(VirtualDevice::InitialState::defaults);
        options.serialNumber = "TVSK0000000138";
        ASSERT_TRUE(connectSimulated(options, [&] { return model.getActivePage() == Page::inputsPage && group() != nullptr; }));
    }

    InputChannelStripGroup* group()
    {
        auto* page = content != nullptr ? content->getInputsPage() : nullptr;
        return page != nullptr ? page->getPanel().getChannelStripGroup() : nullptr;
    }
};

TEST_F(VeskInputStrips, EveryVelvaneButtonReadsItsNameOrItsWholeTextAtEveryWindowSize)
{
    const juce::Rectangle<int> sizes[] = { { 1280, 800 }, { 1600, 1000 } };
    for (const auto& size : sizes)
    {
        SCOPED_TRACE(size.toString());
        parent.setSize(size.getWidth(), size.getHeight());
        content->setBounds(parent.getLocalBounds());
        testsupport::drainMessageLoop();
        auto* strips = group();
        ASSERT_NE(strips, nullptr);
        auto checked = 0;
        for (int index = 0; index < strips->getNumStrips(); ++index)
        {
            auto& button = strips->getStrip(index)->getControls().getVelvaneButton();
            if (! button.isShowing())
                continue;
            ++checked;
            const auto& label = button.getLabel();
            SCOPED_TRACE(button.getButtonText());
            EXPECT_TRUE(label.getText() == button.getButtonText() || label.getText() == "Velvane") << label.getText();
            EXPECT_EQ(label.getDisplayedText(), label.getText()) << "cut to " << label.getDisplayedText();
            EXPECT_TRUE(button.getLocalBounds().contains(label.getBounds()));
        }
        EXPECT_GT(checked, 0) << "the Vesk's inputs have Velvane";
        EXPECT_TRUE(testsupport::saveScreenshot(
            parent, juce::File("vesk-input-strips-" + juce::String(size.getWidth()) + ".png")));
    }
}

} // namespace

} // namespace inputStripsRunTests
