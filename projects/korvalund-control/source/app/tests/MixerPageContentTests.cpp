#include "RunningContent.h"

#include "device/models/VirtualDuon4thGen.h"
#include "device/models/VirtualHexor4thGen.h"
#include "ui/ComponentIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace mixerPageContentTests
{

namespace
{

using namespace tamberly;

class MixerContent : public testing::Test, protected test::RunningContent
{
protected:
    MixerContent() { model.setAnalyticsConsent(korvalund::analytics::Model::Consent::granted); }

    // The simulated device connected, in a window of at least the content's minimum size.
    bool connect(const VirtualDevice::Options& options)
    {
        start();
        if (! connectSimulated(options, [&] { return model.getActivePage() == Page::inputsPage; }))
            return false;
        const auto minimum = content->getMinimumSize();
        parent.setSize(std::max(minimum.getWidth(), 1100), std::max(minimum.getHeight(), 680));
        content->setBounds(parent.getLocalBounds());
        parent.addToDesktop(0);
        parent.setVisible(true);
        testsupport::drainMessageLoop();
        return true;
    }

    // A click on the navigation item, as the user opens the page.
    MixerPage* openMixerPageFromTheNavigationBar()
    {
        auto& navBar = content->getNavBar();
        NavigationItem* item = nullptr;
        for (int index = 0; index < navBar.getNumberOfItems(); ++index)
            if (navBar.getItem(index)->getComponentID() == componentIds::ApplicationContentIds::mixerNavButton)
                item = navBar.getItem(index);
        if (item == nullptr)
        {
            ADD_FAILURE() << "no Mixer navigation item";
            return nullptr;
        }
        testsupport::clickAt(parent, testsupport::centreIn(parent, *item));
        if (! testsupport::runMessageLoopUntil([&] { return model.getActivePage() == Page::mixerPage; }))
        {
            ADD_FAILURE() << "page not shown, page " << static_cast<int>(model.getActivePage());
            return nullptr;
        }
        testsupport::drainMessageLoop();
        return content->getMixerPage();
    }

    void expectAWorkingPage(const char* screenshot)
    {
        auto* page = openMixerPageFromTheNavigationBar();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(content->getPageSwitcher().getPageComponent(Page::mixerPage), page);
        EXPECT_TRUE(page->isShowing());
        EXPECT_GT(countStrips(*page), 0);
        EXPECT_NE(page->getMixBusSideBar().getChannelStrip(), nullptr);
        EXPECT_TRUE(page->getMeterRefreshDriver().isRefreshing());
        EXPECT_GE(content->getMinimumSize().getHeight(),
            static_cast<int>(std::ceil(page->getMinimumHeight())) + ApplicationHeader::height);
        EXPECT_TRUE(testsupport::saveScreenshot(parent, juce::File(screenshot)));
    }

    static int countStrips(const MixerPage& page)
    {
        int strips = 0;
        for (const auto* group : page.getChannelStripGroups())
            strips += group->getNumChannelStrips();
        return strips;
    }
};

} // namespace

TEST_F(MixerContent, DuonsNavigationItemOpensAWorkingMixerPage)
{
    ASSERT_TRUE(connect(getTamberlyDuon4thGenOptions(VirtualDevice::InitialState::defaults)));
    expectAWorkingPage("mixer-page-duon.png");
}

TEST_F(MixerContent, HexorsNavigationItemOpensAWorkingMixerPage)
{
    ASSERT_TRUE(connect(getTamberlyHexor4thGenOptions(VirtualDevice::InitialState::defaults)));
    expectAWorkingPage("mixer-page-hexor.png");
}

} // namespace mixerPageContentTests
