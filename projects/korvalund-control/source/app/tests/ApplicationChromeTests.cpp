/*
 * Checks the window's chrome without a running application: the tests fill a Model by hand where
 * they need one, build a component or menu items from it and read back texts, colours and bounds.
 * Themed is the parent that lends the components their look and feel, and shownDevice makes the
 * state handed to the model. The support link test also watches two ways out of the header:
 * LinkLog hears the actions on the dispatcher, and RecordingBrowser catches the address that goes
 * to another process.
 */
#include "app/ApplicationHeader.h"
#include "app/DeviceMenuButton.h"
#include "app/SideBar.h"

#include "model/actions/PageActions.h"

#include "ui/look/LookAndFeel.h"

#include "testsupport/MessageLoop.h"
#include "testsupport/Process.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace applicationChromeTests
{

namespace
{

using namespace tamberly;

struct Themed : juce::Component
{
    std::unique_ptr<LookAndFeel> theme = LookAndFeel::standard();
    Themed()
    {
        setLookAndFeel(theme.get());
        setSize(400, 300);
    }
    // The pointer is cleared in the destructor's body, which runs before the member theme is
    // destroyed, so the component does not hold on to a dead look and feel.
    ~Themed() override { setLookAndFeel(nullptr); }
};

DeviceState shownDevice(const char* name, const char* serial, int rate)
{
    DeviceState state;
    state.productId = 0x4E19;
    state.productName = name;
    state.serialNumber = serial;
    state.sampleRate = rate;
    state.clocks = { vov::Clock { vov::Clock::Id { 0 }, "Internal", std::nullopt } };
    return state;
}

TEST(DeviceMenuButton, ShowsRangeModelAndClockStatus)
{
    Themed parent;
    Model model;
    model.setDevice(shownDevice("Tamberly Duon 4th Gen", "S1", 44100));
    DeviceMenuButton button(model);
    // Added before the colour scheme is asked for, since a component without a look and feel of
    // its own finds one through its parents.
    parent.addAndMakeVisible(button);
    button.setBounds(0, 0, 160, 64);
    const auto scheme = LookAndFeel::getColourScheme(button);

    EXPECT_EQ(button.getRangeLabel().getText(), "Tamberly");
    EXPECT_EQ(button.getModelLabel().getText(), "Duon");
    struct Case
    {
        std::optional<ClockSyncState> state;
        juce::String status;
        juce::Colour dot;
    };
    // The rate is shown when the clock is synced or its state is unknown, 44100 as "44.1 kHz"; the
    // other two states put their words in its place.
    const Case cases[] = {
        { std::nullopt, "44.1 kHz", scheme.statusOk },
        { ClockSyncState::notSynced, "Not synced", scheme.statusError },
        { ClockSyncState::syncing, "Syncing", scheme.statusWarning },
        { ClockSyncState::synced, "44.1 kHz", scheme.statusOk },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.status);
        auto state = shownDevice("Tamberly Duon 4th Gen", "S1", 44100);
        state.clockSyncState = c.state;
        model.setDevice(state);
        ASSERT_EQ(model.getClockSyncState(), c.state);
        EXPECT_EQ(button.getSyncStatus().getText(), c.status);
        EXPECT_EQ(button.getSyncStatus().findColour(statusIndicatorDotColourId, true), c.dot);
        EXPECT_EQ(button.getTitle(), "Tamberly Duon, " + c.status);
    }
    model.setClockSyncState(ClockSyncState::notSynced);
    EXPECT_EQ(button.getSyncStatus().getText(), "Not synced") << "a change of the clock is followed";
    // Back to synced first, because a clock that is not synced would show its words instead of the
    // new rate.
    model.setClockSyncState(ClockSyncState::synced);
    model.setSampleRate(utils::Hertz { 32000 });
    EXPECT_EQ(button.getSyncStatus().getText(), "32 kHz");
}

TEST(DeviceMenu, DevicesOfOneNameAreNumberedInSerialOrder)
{
    Model model;
    const std::pair<const char*, const char*> devices[] = {
        { "Tamberly Duon 4th Gen", "S3" },
        { "Tamberly Quarn 4th Gen", "S9" },
        { "Tamberly Duon 4th Gen", "S1" },
        { "Tamberly Duon 4th Gen", "S2" },
    };
    for (const auto& [name, serial] : devices)
        model.addAvailableDevice({ 0x4E19, ProductName(name), serial });

    const auto items = buildAvailableDeviceMenuItems(model);
    std::vector<std::pair<int, juce::String>> listed;
    for (const auto& item : items)
        listed.emplace_back(item.id, item.text);
    // An item's id is the device's position in the order of adding, counted from 1, while the list
    // is sorted by name and then by serial: S1 was added third and heads the list as 3, S3 was
    // added first and comes third as 1. From the second device of a name on, its place is added in
    // brackets.
    EXPECT_EQ(listed,
        (std::vector<std::pair<int, juce::String>> { { 3, "Tamberly Duon 4th Gen" }, { 4, "Tamberly Duon 4th Gen (2)" },
            { 1, "Tamberly Duon 4th Gen (3)" }, { 2, "Tamberly Quarn 4th Gen" } }));

    std::vector<std::pair<int, juce::String>> rates;
    for (const auto& item : buildSampleRateItems(getSampleRateEntries()))
        rates.emplace_back(item.id, item.text);
    // Rates count from 101, well apart from the device ids that start at 1, so an id alone tells
    // which kind was picked.
    EXPECT_EQ(rates,
        (std::vector<std::pair<int, juce::String>> { { 101, "44.1 kHz" }, { 102, "48 kHz" }, { 103, "88.2 kHz" },
            { 104, "96 kHz" }, { 105, "176.4 kHz" }, { 106, "192 kHz" } }));
}

// Replaces xdg-open for one test: a script first on PATH that writes its arguments to a file.
struct RecordingBrowser
{
    testsupport::TemporaryDirectory folder;
    // getenv gives null for an unset variable, and a std::string must not be made from null.
    std::string oldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    juce::File record { juce::String((folder / "opened").string()) };

    RecordingBrowser()
    {
        const juce::File script(juce::String((folder / "xdg-open").string()));
        // The script writes to a .part file and renames it when done, so the record appears
        // complete and its existence can serve as the signal to read it. Bare line feeds and no
        // byte order mark keep the "#!/bin/sh" line readable to the system.
        script.replaceWithText("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
                + record.getFullPathName() + ".part\"\nmv \"" + record.getFullPathName() + ".part\" \""
                + record.getFullPathName() + "\"\n",
            false, false, "\n");
        script.setExecutePermission(true);
        // The old folders stay behind the new one, as the script still needs them to find mv.
        setenv("PATH", (folder.path().string() + ":" + oldPath).c_str(), 1);
    }
    ~RecordingBrowser() { setenv("PATH", oldPath.c_str(), 1); }
};

class LinkLog : public korvalund::ActionDispatcher::Listener
{
public:
    explicit LinkLog(const korvalund::ActionDispatcher& bus)
        : actions(bus)
    {
        // Registers on the log's own copy of the dispatcher, which has to hear what is dispatched
        // on the one passed in; the destructor unregisters from the same copy.
        actions.addListener(*this);
    }
    ~LinkLog() override { actions.removeListener(*this); }
    void handleAction(const korvalund::Action& action) override
    {
        if (const auto* link = action.to<actions::NotifyWebLinkFollowed>())
            links.push_back(link->link);
        if (const auto* dismiss = action.to<actions::DismissModalDialog>())
            dismissals.push_back(dismiss->method);
    }
    korvalund::ActionDispatcher actions;
    std::vector<actions::NotifyWebLinkFollowed::Link> links;
    std::vector<actions::DismissModalDialog::Method> dismissals;
};

TEST(ApplicationHeader, SupportLinkCarriesTheCampaignAndTheProduct)
{
    using Link = actions::NotifyWebLinkFollowed::Link;
    RecordingBrowser browser;
    Themed parent;
    Model model;
    model.setDevice(shownDevice("Tamberly Duon 4th Gen", "S1", 48000));
    korvalund::ActionDispatcher bus;
    LinkLog log(bus);
    CommandManager manager;
    CommandTarget target(manager, bus);
    ApplicationHeader header(model, bus, target);
    parent.addAndMakeVisible(header);

    header.getEllipsisMenu().triggerMenuItemActionById(6);
    // The script runs in a process of its own, so the test waits for its file before reading it.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return browser.record.exists(); }));
    EXPECT_EQ(log.links, std::vector<Link> { Link::helpCentre });
    juce::StringArray lines;
    browser.record.readLines(lines);
    // Each argument ends with a line feed, and an empty line after the last must not count: one
    // line left means one argument was passed.
    lines.removeEmptyStrings();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("https://"));
    EXPECT_TRUE(lines[0].endsWith("/hc?utm_source=KD2&utm_medium=Referral&utm_campaign=Help%20Centre%20Menu%20Link"
                                  "&utm_content=Tamberly%20Duon%204th%20Gen"))
        << lines[0];

    // With no device set there is no product to name, so the parameter is left out.
    Model empty;
    EXPECT_FALSE(
        buildMenuLink("https://example.com/my-hardware", "My hardware menu link", empty).contains("utm_content"));

    // Give feedback only tells the analytics, which opens the form; the other two are Help commands.
    header.getEllipsisMenu().triggerMenuItemActionById(4);
    testsupport::drainMessageLoop();
    EXPECT_EQ(log.links, (std::vector<Link> { Link::helpCentre, Link::feedbackForm }));
    const std::pair<juce::CommandID, const char*> commands[] = { { commandIds::giveFeedback, "Give feedback" },
        { commandIds::helpCentre, "Get support" }, { commandIds::getBundledSoftware, "Get bundled software" } };
    for (const auto& [command, name] : commands)
    {
        juce::ApplicationCommandInfo info(command);
        target.getCommandInfo(command, info);
        EXPECT_EQ(info.shortName, name);
    }
}

TEST(ApplicationHeader, EmptyTitleHidesTheBackgroundAndCentredControlsStayCentred)
{
    Themed parent;
    Model model;
    korvalund::ActionDispatcher bus;
    CommandManager commands;
    CommandTarget target(commands, bus);
    ApplicationHeader header(model, bus, target);
    parent.addAndMakeVisible(header);
    header.setBounds(0, 0, 800, 44);

    header.setTitleText({});
    EXPECT_FALSE(header.getBorderCanvas().isVisible());
    EXPECT_TRUE(header.getEllipsisMenu().isVisible());

    header.setTitleText("Mixer");
    EXPECT_TRUE(header.getBorderCanvas().isVisible());
    juce::Component controls;
    header.setCentreComponent(controls, ApplicationHeader::CentreComponentJustification::stretchCentred, 120.0f, 28.0f);
    EXPECT_NEAR(controls.getBounds().getCentreX(), 400, 1) << controls.getBounds().toString();
    header.setCentreComponent(controls, ApplicationHeader::CentreComponentJustification::left, 120.0f, 28.0f);
    EXPECT_LT(controls.getBounds().getCentreX(), 400);
    header.clearCentreComponent();
    EXPECT_EQ(controls.getParentComponent(), nullptr);
    EXPECT_EQ(header.getMinimumHeight(), 44.0f);
}

TEST(SideBar, BorderRunsHalfAPointInsideTheRightEdge)
{
    struct Case
    {
        juce::Rectangle<float> bounds;
        juce::Rectangle<float> line;
    };
    // Half a point in from the right and from both ends: a width of 96 gives x = 95.5, and a
    // height of 400 a line from 0.5 to 399.5, which is 399 long. Empty bounds keep x and y at 0.5
    // and a length of 0 instead of going negative.
    const Case cases[] = {
        { { 0, 0, 96, 400 }, { 95.5f, 0.5f, 0, 399 } },
        { { 0, 0, 1, 10 }, { 0.5f, 0.5f, 0, 9 } },
        { { 0, 0, 0, 0 }, { 0.5f, 0.5f, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bounds.toString());
        // The line is upright, so its bounds have no width; halves are exact in floating point,
        // which lets the rectangles be compared without a tolerance.
        EXPECT_EQ(SideBar::getBorderPath(c.bounds).getBounds(), c.line);
    }
}

} // namespace

} // namespace applicationChromeTests
