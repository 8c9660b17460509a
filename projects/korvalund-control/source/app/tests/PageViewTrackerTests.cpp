/*
 * Checks how changes of page, window and device in the model turn into view events, by reading
 * back the events the fixture collected. A tracker is made after the model has its device and
 * page; from then on, changes to the model and dispatched actions make it report an exit with a
 * duration and an entry for the next view. Time comes from the fixture's clock, which the tests
 * advance by hand, so durations are exact. The remaining tests cover the naming of views, the
 * identifier of a view and the feedback address built from the current view name.
 */
#include "AnalyticsAppFixture.h"

#include "app/analytics/PageViewTracker.h"
#include "korvalund/platform/ProjectInfo.h"
#include "model/actions/PageActions.h"

#include "utils/Base64.h"

#include <gtest/gtest.h>

namespace pageViewTrackerTests
{

namespace
{

using namespace std::chrono_literals;
using korvalund::analytics::CountlyEvent;
using tamberly::Page;
using tamberly::Window;

class PageViews : public ::testing::Test, public analyticsAppFixture::AnalyticsAppFixture
{
protected:
    // Device and window are set before a tracker exists, so the first view already carries the
    // device's part of its name.
    PageViews()
    {
        model.setDevice(analyticsAppFixture::duonState(), tamberly::Model::DeviceKind::physical);
        model.setActiveWindow(Window::application);
    }

    // Sets the page first, so that the tracker begins with it as its first view and doesn't see a
    // change of page. The caller keeps the returned tracker for as long as views are to be
    // reported.
    std::unique_ptr<tamberly::PageViewTracker> startTracker(Page page)
    {
        model.setActivePage(page);
        return std::make_unique<tamberly::PageViewTracker>(model, *controller, bus);
    }

    // "entry <name>" or "exit <name> <seconds>", with " start" for a first view.
    std::vector<std::string> views() const
    {
        std::vector<std::string> lines;
        for (const auto& event : userEvents())
        {
            const auto name = segment(event, "name");
            // Only an exit carries a duration, so its presence tells the two kinds of event apart;
            // both have the same event name.
            if (event.getDuration())
                lines.push_back(("exit " + name + " " + juce::String(*event.getDuration())).toStdString());
            else
                lines.push_back(("entry " + name + (segment(event, "start") == "1" ? " start" : "")).toStdString());
        }
        return lines;
    }
};

TEST_F(PageViews, ReturningToAPageReusesItsIdentifierAndStartsOnce)
{
    auto tracker = startTracker(Page::inputsPage);
    // Durations are whole seconds with the rest cut off: 3.5 s is expected as 3, where rounding
    // would give 4.
    clock->advance(3500ms);
    model.setActivePage(Page::mixerPage);
    clock->advance(2s);
    model.setActivePage(Page::inputsPage);

    EXPECT_EQ(views(),
        (std::vector<std::string> { "entry -duon-4g/inputs start", "exit -duon-4g/inputs 3",
            "entry -duon-4g/mixer/mix-a", "exit -duon-4g/mixer/mix-a 2", "entry -duon-4g/inputs" }));
    const auto events = userEvents();
    // Events 0 and 4 are the two entries of the inputs page and 2 is the mixer's. The identifier
    // belongs to the page, not to the single visit.
    EXPECT_EQ(segment(events[0], "_idv"), segment(events[4], "_idv"));
    EXPECT_NE(segment(events[0], "_idv"), segment(events[2], "_idv"));
    // The comparison covers the order of the keys too. The exit has neither visit nor start.
    EXPECT_EQ(keys(events[0]), (std::vector<std::string> { "name", "segment", "_idv", "visit", "start" }));
    EXPECT_EQ(keys(events[1]), (std::vector<std::string> { "name", "segment", "_idv" }));
    EXPECT_EQ(events[0].getName(), "[CLY]_view");
}

// The loading page ends the running view but has no entry of its own, so no other view lies
// between the two entries, and the second is marked as a start again. In the test above the mixer
// came between and the return had no mark.
TEST_F(PageViews, TheOnlyPageLeftAndEnteredAgainStartsAgain)
{
    auto tracker = startTracker(Page::inputsPage);
    model.setActivePage(Page::loadingPage);
    model.setActivePage(Page::inputsPage);
    EXPECT_EQ(views(),
        (std::vector<std::string> {
            "entry -duon-4g/inputs start", "exit -duon-4g/inputs 0", "entry -duon-4g/inputs start" }));
}

TEST_F(PageViews, TheFeedbackDetourReturnsToThePageWithItsIdentifier)
{
    auto tracker = startTracker(Page::routingPage);
    // The feedback form is entered and left without time passing, hence the zeros, and routing is
    // entered again. The help centre link adds no view to the list.
    dispatch<tamberly::actions::NotifyWebLinkFollowed>(tamberly::actions::NotifyWebLinkFollowed::Link::feedbackForm);
    dispatch<tamberly::actions::NotifyWebLinkFollowed>(tamberly::actions::NotifyWebLinkFollowed::Link::helpCentre);

    EXPECT_EQ(views(),
        (std::vector<std::string> { "entry -duon-4g/routing start", "exit -duon-4g/routing 0",
            "entry -duon-4g/feedback-form", "exit -duon-4g/feedback-form 0", "entry -duon-4g/routing" }));
    const auto events = userEvents();
    EXPECT_EQ(segment(events[0], "_idv"), segment(events[4], "_idv"));
}

TEST_F(PageViews, ViewNamesFollowTheDeviceAndTheMix)
{
    struct Case
    {
        const char* name;
        std::optional<std::string> productName;
        std::optional<tamberly::Model::DeviceKind> kind; // none: no device
        Page page;
        const char* expected;
    };
    using Kind = tamberly::Model::DeviceKind;
    // A physical device puts a dash before the short product name and a simulated one puts vi-
    // there. Without a product name the first becomes failure, while the second keeps its bare
    // prefix; without a device the page name stands alone.
    const Case cases[] = {
        { "physical", "Tamberly Duon 4th Gen", Kind::physical, Page::inputsPage, "-duon-4g/inputs" },
        { "simulated", "Tamberly Duon 4th Gen", Kind::simulated, Page::inputsPage, "vi-duon-4g/inputs" },
        { "no device", std::nullopt, std::nullopt, Page::inputsPage, "inputs" },
        { "mixer with its mix", "Tamberly Duon 4th Gen", Kind::physical, Page::mixerPage, "-duon-4g/mixer/mix-a" },
        { "no product name", std::nullopt, Kind::physical, Page::inputsPage, "failure/inputs" },
        { "simulated without a name", std::nullopt, Kind::simulated, Page::inputsPage, "vi-/inputs" },
        { "capitals become dashes", "Tamberly Duon 4th Gen", Kind::physical, Page::deviceDisconnectedPage,
            "-duon-4g/device-disconnected" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.kind)
        {
            auto state = analyticsAppFixture::duonState();
            state.productName = c.productName;
            model.setDevice(state, *c.kind);
        }
        else
            model.clearDevice();
        // Device and page are in place before each case makes its own tracker, whose view name can
        // be read at once without any event.
        model.setActivePage(c.page);
        const tamberly::PageViewTracker tracker(model, *controller, bus);
        EXPECT_EQ(tracker.getCurrentViewName(), c.expected);
    }
}

TEST_F(PageViews, PreferencesAboutAndIgnoredPages)
{
    auto tracker = startTracker(Page::loadingPage);
    EXPECT_TRUE(userEvents().empty()) << "the loading page is not tracked";
    // Chosen before the window becomes active, so that the view is entered under this page's name
    // at once.
    model.setSelectedPreferencesPage("sample-rate-settings");
    model.setActiveWindow(Window::preferences);
    model.setActiveWindow(Window::about);
    // No active window doesn't count as leaving: the list ends with the entry of the about view,
    // without an exit.
    model.setActiveWindow(std::nullopt);
    EXPECT_EQ(views(),
        (std::vector<std::string> { "entry -duon-4g/preferences/sample-rate-settings start",
            "exit -duon-4g/preferences/sample-rate-settings 0", "entry -duon-4g/about" }))
        << "losing focus leaves the view running";
}

TEST(PageViewIdentifier, IsEightCharactersOfTheAlphabetAndTheMillisecondTime)
{
    // The first eight characters are random, so one sample could miss a wrong one.
    for (int i = 0; i < 20; ++i)
    {
        const auto identifier = tamberly::generateRandomPageViewSessionIdentifier(1'765'432'109'876);
        // Eight characters and the 13 digits of the time make 21 bytes, and base64 turns each 3
        // bytes into 4 characters: 21 / 3 * 4 = 28, with no padding.
        ASSERT_EQ(identifier.length(), 28);
        const auto decoded = utils::base64::decodeString(identifier.toStdString());
        ASSERT_TRUE(decoded.has_value());
        ASSERT_EQ(decoded->size(), 21u);
        EXPECT_EQ(decoded->substr(8), "1765432109876");
        // Zero is left out of the alphabet. The cast is needed because isalnum is undefined for
        // negative values, which a plain char can have.
        for (const auto c : decoded->substr(0, 8))
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) && c != '0') << c;
    }
    // The maker's name is dropped, leaving the dash before the rest, and the generation is
    // shortened to 4g. In the other function a capital becomes a dash and its small letter, while
    // the digit gets no dash.
    EXPECT_EQ(tamberly::prettyFormatSku("Tamberly Duon 4th Gen"), "-duon-4g");
    EXPECT_EQ(tamberly::prettyFormatName("kd1UninstallPrompt"), "kd1-uninstall-prompt");
}

TEST_F(PageViews, TheFeedbackAddressCarriesEncodedFieldsOnlyWithConsent)
{
    struct Case
    {
        const char* name;
        bool consent;
        bool device;
        std::vector<std::pair<std::string, std::string>> expected;
    };
    // Read at run time, as both values depend on the machine and the build.
    const auto os = juce::SystemStats::getOperatingSystemName().toStdString();
    const auto version = korvalund::getProjectVersion().toStdString();
    // Without consent no field is sent, even with a device connected. With consent the last two
    // fields appear only if there is a device, and the view name follows it as well.
    const Case cases[] = {
        { "no consent", false, true, {} },
        { "consent, no device", true, false, { { "appv", version }, { "view", "inputs" }, { "os", os } } },
        { "consent and a device", true, true,
            { { "appv", version }, { "view", "-duon-4g/inputs" }, { "os", os }, { "fwv", "2.1.0" },
                { "sku", "Tamberly Duon 4th Gen" } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        model.setAnalyticsConsent(
            c.consent ? korvalund::analytics::Model::Consent::granted : korvalund::analytics::Model::Consent::denied);
        if (c.device)
            model.setDevice(analyticsAppFixture::duonState(), tamberly::Model::DeviceKind::physical);
        else
            model.clearDevice();
        model.setActivePage(Page::inputsPage);
        const tamberly::PageViewTracker tracker(model, *controller, bus);

        const auto text
            = tamberly::getFeedbackFormUrl("https://forms.example.org/feedback", model, tracker.getCurrentViewName())
                  .toString(true);
        EXPECT_FALSE(text.contains(" ")) << "values are encoded";
        // Parsing the text again decodes the values, so they are compared in plain form: the
        // product name must have no blanks in the text and have them back here.
        const juce::URL parsed(text);
        EXPECT_EQ(parsed.toString(false), "https://forms.example.org/feedback");
        std::vector<std::pair<std::string, std::string>> parameters;
        for (int i = 0; i < parsed.getParameterNames().size(); ++i)
            parameters.emplace_back(
                parsed.getParameterNames()[i].toStdString(), parsed.getParameterValues()[i].toStdString());
        // Compares names, values and order, so a field too many fails as well as a missing one.
        EXPECT_EQ(parameters, c.expected);
    }
}

} // namespace

} // namespace pageViewTrackerTests
