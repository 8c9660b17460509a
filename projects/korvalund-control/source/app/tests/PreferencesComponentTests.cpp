// The preferences window's content as a user meets it: the category list, one page beside it, the
// device category coming and going with the shown device while the window stays, and a page that
// scrolls when the window is short.

#include "app/PreferencesComponent.h"

#include "model/actions/AnalyticsActions.h"
#include "model/testsupport/ActionRecorder.h"
#include "model/testsupport/PageFixture.h"
#include "ThemedWindow.h"

#include "testsupport/MessageLoop.h"

#include <gtest/gtest.h>

namespace preferencesComponentTests
{

namespace
{

using namespace tamberly;
using Category = PreferencesComponent::Category;

// A device with one input and one output, enough to make the device category appear.
DeviceState aDevice()
{
    auto state = test::PageFixture().product(0x8215).input(1, "Analogue 1").output(1, "Output 1").build();
    state.productName = "Tamberly Duon 4th Gen";
    state.serialNumber = "TD0000000001";
    return state;
}

// The content in a themed window of the preferences window's least size, on the display.
class PreferencesShell : public testing::Test
{
protected:
    // The callback is attached after the first setBounds, so layoutChanges starts at zero whatever
    // that sizing reports. Draining the message loop lets pending work from showing the window
    // finish before a test begins.
    PreferencesShell()
    {
        window.setBounds(0, 0, preferences.getMinimumWidth(), 520);
        window.addAndMakeVisible(preferences);
        preferences.setBounds(window.getLocalBounds());
        preferences.onLayoutChanged = [this] { ++layoutChanges; };
        window.putOnScreen();
        testsupport::drainMessageLoop();
    }

    // The members are destroyed after this body, layoutChanges before preferences, so the callback
    // that writes to it is detached first. The window outlives preferences and gives up its
    // children here, and the drain runs while the model and bus still exist.
    ~PreferencesShell() override
    {
        preferences.onLayoutChanged = nullptr;
        window.removeAllChildren();
        testsupport::drainMessageLoop();
    }

    // A failed assertion leaves only this helper: the test is marked as failed but carries on with
    // its next line.
    void click(juce::Component& target) { ASSERT_TRUE(window.clickOnShown(target)); }

    // The page expected for a category. For the device category it is null while no device is
    // shown, so callers set a device first.
    juce::Component* pageOf(Category category)
    {
        switch (category)
        {
        case Category::device:
            return preferences.getDeviceCategoryPage();
        case Category::application:
            return &preferences.getApplicationCategoryPage();
        case Category::remoteDevices:
            return &preferences.getRemoteDevicesCategoryPage();
        }
        return nullptr;
    }

    test::ThemedWindow window;
    Model model;
    korvalund::ActionDispatcher bus;
    test::ActionRecorder recorder { bus };
    PreferencesComponent preferences { model, bus };
    int layoutChanges = 0;
};

TEST_F(PreferencesShell, TheDeviceCategoryIsOfferedOnlyWhileADeviceIsShown)
{
    EXPECT_EQ(preferences.getCategories(), (std::vector { Category::application, Category::remoteDevices }));
    EXPECT_EQ(preferences.getDeviceCategoryPage(), nullptr);
    EXPECT_EQ(preferences.getShownPage(), &preferences.getApplicationCategoryPage());
    EXPECT_EQ(model.getSelectedPreferencesPage(), "application-settings");

    // No message loop runs between this call and the checks below, so the categories must follow
    // the model at once.
    model.setDevice(aDevice());
    EXPECT_EQ(preferences.getCategories(),
        (std::vector { Category::device, Category::application, Category::remoteDevices }));
    ASSERT_NE(preferences.getDeviceCategoryPage(), nullptr);
    ASSERT_NE(preferences.getCategoryButton(Category::device), nullptr);
    EXPECT_EQ(preferences.getCategoryButton(Category::device)->getLabel().getText(), "Device");
    EXPECT_EQ(preferences.getSelectedCategory(), Category::application) << "an open window keeps its page";

    click(*preferences.getCategoryButton(Category::device));
    EXPECT_EQ(preferences.getShownPage(), preferences.getDeviceCategoryPage());

    // The device page is the one shown when its device goes, so the selection has to fall back to
    // the application page in the same call.
    model.clearDevice();
    EXPECT_EQ(preferences.getCategories(), (std::vector { Category::application, Category::remoteDevices }));
    EXPECT_EQ(preferences.getDeviceCategoryPage(), nullptr);
    EXPECT_EQ(preferences.getCategoryButton(Category::device), nullptr);
    EXPECT_EQ(preferences.getShownPage(), &preferences.getApplicationCategoryPage());
    EXPECT_TRUE(preferences.getCategoryButton(Category::application)->getToggleState());
    EXPECT_TRUE(preferences.isShowing()) << "the window stays";

    // A window opened after the device arrived starts at the device's settings.
    window.setVisible(false);
    // Unlike the arrival above, this one finds the window hidden, and the selection moves to the
    // device without a click.
    model.setDevice(aDevice());
    EXPECT_EQ(preferences.getSelectedCategory(), Category::device);
    window.setVisible(true);
    EXPECT_EQ(preferences.getShownPage(), preferences.getDeviceCategoryPage());
    EXPECT_EQ(model.getSelectedPreferencesPage(), "device-settings");
    // Changing pages and devices goes through the model alone; nothing is sent on the bus.
    EXPECT_EQ(recorder.size(), 0u);
}

TEST_F(PreferencesShell, AClickedCategoryShowsItsPageAndTellsTheWindow)
{
    model.setDevice(aDevice());
    struct Case
    {
        Category category;
        const char* storedName;
        const char* title;
    };
    // The device arrived while the window was open, so the application page is still selected.
    // Starting with the remote devices and ending with the application makes each click a real
    // change of page, which the count of one layout change per click relies on.
    const Case cases[] = {
        { Category::remoteDevices, "remote-device-settings", "Remote devices" },
        { Category::device, "device-settings", "Device" },
        { Category::application, "application-settings", "Application" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.storedName);
        const auto before = layoutChanges;
        auto* button = preferences.getCategoryButton(c.category);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getLabel().getText(), c.title);
        click(*button);
        EXPECT_EQ(preferences.getShownPage(), pageOf(c.category));
        EXPECT_TRUE(pageOf(c.category)->isShowing());
        EXPECT_EQ(model.getSelectedPreferencesPage(), c.storedName);
        EXPECT_EQ(layoutChanges, before + 1);
        // Exactly one button may be on: with three categories offered, the clicked one is on and
        // the other two are off.
        for (const auto other : preferences.getCategories())
            EXPECT_EQ(preferences.getCategoryButton(other)->getToggleState(), other == c.category);
    }
    EXPECT_EQ(recorder.size(), 0u);
}

TEST_F(PreferencesShell, AControlClickedInTheSameTurnAsTheDisconnectionSendsNothing)
{
    // The point has to be taken now, while the application page is still the one shown and its
    // switch has its place in the window. The device page then covers that spot until the device
    // goes.
    model.setDevice(aDevice());
    // Where the usage-data switch lies once the application page takes the device page's place.
    const auto point = testsupport::centreIn(window, preferences.getApplicationCategoryPage().getAnalyticsSwitch());
    click(*preferences.getCategoryButton(Category::device));
    ASSERT_EQ(preferences.getShownPage(), preferences.getDeviceCategoryPage());

    // From here to the first click no message is handled, so the click arrives in the same turn as
    // the page swap, with the switch already under the pointer.
    model.clearDevice();
    ASSERT_EQ(preferences.getShownPage(), &preferences.getApplicationCategoryPage());
    ASSERT_TRUE(testsupport::clickAt(window, point));
    // Anything the click had set off asynchronously would be delivered here, so the count of zero
    // below is not merely early.
    testsupport::drainMessageLoop();
    EXPECT_EQ(recorder.size(), 0u) << "a click aimed at the device's page";

    // From the next message on, the page takes clicks again.
    ASSERT_TRUE(testsupport::clickAt(window, point));
    testsupport::drainMessageLoop();
    // The same point now yields one action, which proves that it does lie on the switch and that
    // the first click was ignored rather than missed.
    EXPECT_EQ(recorder.names(), std::vector<std::string> { "SetAnalyticsConsentState" });
}

TEST_F(PreferencesShell, AShortWindowScrollsThePageAndTheWidthFitsEveryPage)
{
    // Needed before the widths are compared, because the device page is dereferenced below and
    // exists only with a device.
    model.setDevice(aDevice());
    // The scroll container starts where the category list ends, so its x is the width the list
    // takes. The content's least width must hold the list plus whichever page is widest.
    const auto listWidth = preferences.getScrollContainer().getX();
    EXPECT_GE(preferences.getMinimumWidth(), listWidth + preferences.getDeviceCategoryPage()->getMinimumWidth());
    EXPECT_GE(preferences.getMinimumWidth(), listWidth + preferences.getApplicationCategoryPage().getMinimumWidth());
    EXPECT_GE(preferences.getMinimumWidth(), listWidth + preferences.getRemoteDevicesCategoryPage().getMinimumWidth());

    click(*preferences.getCategoryButton(Category::application));
    window.setSize(window.getWidth(), 240);
    // The fixture sized the content once by hand, so it is fitted again after the window shrinks
    // from 520 to 240.
    preferences.setBounds(window.getLocalBounds());
    auto& scroller = preferences.getScrollContainer();
    // Scrolling means something only if the page is taller than its view, so the test stops here
    // otherwise.
    ASSERT_GT(preferences.getApplicationCategoryPage().getHeight(), scroller.getHeight());
    EXPECT_TRUE(scroller.getVerticalScrollBar().isVisible());
    EXPECT_EQ(scroller.getViewPositionY(), 0);
    // A negative amount moves the view down the page. The position is polled because the scroll
    // may take effect only once messages are handled.
    ASSERT_TRUE(testsupport::scrollAt(window, testsupport::centreIn(window, scroller), -1.0f));
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return scroller.getViewPositionY() > 0; }));
    EXPECT_TRUE(testsupport::saveScreenshot(window, juce::File("preferences-short-window.png")));
}

} // namespace

} // namespace preferencesComponentTests
