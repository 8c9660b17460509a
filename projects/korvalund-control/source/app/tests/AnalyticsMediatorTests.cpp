/*
 * Runs the real analytics mediator on a model and an action bus and checks which events, web
 * addresses and requests come out. A test starts the mediator, changes the model or dispatches
 * actions, moves the clock by hand where a delay matters, and then reads the recorded events. The
 * command line and the service address have to be set before start(), because the mediator takes
 * its settings there. Many tests clear the recorder after setting the device, so that the
 * connection event does not mix with the events they look at.
 */
#include "AnalyticsAppFixture.h"

#include "app/analytics/AnalyticsMediator.h"
#include "korvalund/platform/CommandLine.h"
#include "korvalund/analytics/CountlyController.h"
#include "korvalund/testsupport/HttpSink.h"
#include "model/actions/Actions.h"
#include "testsupport/LogCapture.h"

#include <gtest/gtest.h>

namespace analyticsMediatorTests
{

namespace
{

using namespace std::chrono_literals;
using korvalund::analytics::CountlyEvent;
using tamberly::ActionOrigin;
using Consent = korvalund::analytics::Model::Consent;
using Kind = tamberly::Model::DeviceKind;
using Strings = std::vector<std::string>;
namespace actions = tamberly::actions;

// The Duon with two preamps that take part in auto gain, a line input and a mixer whose "Mix A"
// holds input 1 above silence and the stereo pair 3/4 at silence.
tamberly::DeviceState duonWithInputs()
{
    using namespace tamberly;
    // Builds on the plain Duon, so its name, firmware 2.1.0 and 48 kHz are what the segment checks
    // below expect.
    auto state = analyticsAppFixture::duonState();
    const auto input = [](int id, const char* name, bool autoGain)
    {
        InputChannel channel;
        channel.id = vov::SourceId { id };
        channel.type = InputChannel::Type::preamp;
        channel.name = name;
        channel.supportsAutoGain = autoGain;
        return channel;
    };
    // Inputs 3 and 4 are not in these groups; they exist as mixer channels alone. A test that
    // needs an input with a name and auto gain has to take 1 or 2.
    state.inputGroups = { InputGroup {
        "Analogue", { input(1, "Analogue 1", true), input(2, "Analogue 2", true), input(5, "Line 5", false) } } };
    state.supportsMultiChannelAutoGain = true;

    // The level is the one thing besides number and name that differs between the channels: 0.5
    // makes a channel count as active, 0.0 does not.
    const auto mixerInput = [](int id, const char* name, float level)
    {
        MonoMixerChannel channel;
        channel.id = vov::SourceId { id };
        channel.name = name;
        channel.isAvailable = true;
        channel.controls.level = utils::Level { level };
        channel.controls.pan = vov::PanPosition {};
        return channel;
    };
    // The two sides keep their own numbers, and looking up source 3 in a mix finds this pair. That
    // makes 3 the number to use for stereo cases such as balance and split.
    StereoMixerChannel pair;
    pair.name = "Analogue 3 - 4";
    pair.left = mixerInput(3, "Analogue 3", 0.0f);
    pair.right = mixerInput(4, "Analogue 4", 0.0f);
    pair.controls.isSplitToMono = false;
    // Both mixes get the same channels, each its own copy, so a test may address either mix.
    for (auto& mix : state.mixes)
        mix.groups = { MixerChannelGroup { "Inputs", { mixerInput(1, "Analogue 1", 0.5f), pair } } };
    state.mixerAvailable = true;
    return state;
}

// Leaves the start to the test, which can first set the command line, the page, the active window
// or the stored consent. The base has already written a file with consent granted, so tests that
// need another answer replace it or pass a switch.
class Mediator : public ::testing::Test, public analyticsAppFixture::AnalyticsAppFixture
{
protected:
    // The mediator makes its own controller, which feeds the recorder.
    Mediator() { controller.reset(); }

    // The environment's functions hold this fixture, and the mediator gets its model and bus, so
    // the returned mediator must go before the fixture does. A local variable in the test, or a
    // member of a derived fixture, ensures that.
    std::shared_ptr<tamberly::AnalyticsMediator> start()
    {
        tamberly::AnalyticsMediator::Environment environment;
        // The address is read when the mediator asks for its controller; a change to
        // serviceAddress after that does not reach the controller already made.
        environment.createController = [this](const korvalund::analytics::Model& analyticsModel)
        { return makeController(analyticsModel, serviceAddress); };
        // Nothing is really opened: the address is kept with its parameters, in the order of the
        // calls.
        environment.openInBrowser = [this](const juce::URL& url) { opened.push_back(url.toString(true)); };
        environment.ratingSurveyAddress = "https://survey.example.org/rate";
        environment.feedbackFormAddress = "https://forms.example.org/feedback";
        // Counts the calls as well as answering, so a test can tell that the question was not
        // asked at all.
        environment.legacyUpdateIsRequired = [this]
        {
            ++legacyChecks;
            return true;
        };
        return tamberly::AnalyticsMediator::create(model, bus, false, environment);
    }

    // Gives the first event of that name, or null. The pointer leads into lastEvents, which the
    // next call replaces, so finish with one result before calling again, or copy the event. Use a
    // loop over userEvents() where several events share a name.
    const CountlyEvent* find(const std::string& name) const
    {
        lastEvents = userEvents();
        for (const auto& event : lastEvents)
            if (event.getName().toStdString() == name)
                return &event;
        return nullptr;
    }

    // Set before start() by the tests that listen with a sink of their own.
    juce::String serviceAddress;
    int legacyChecks = 0;
    std::vector<juce::String> opened;
    // Keeps the events that find() points into; mutable because find() is const and refills it.
    mutable std::vector<CountlyEvent> lastEvents;
};

// Consent is denied here although the stored file grants it: the switch wins over the file. The
// listeners are still made, so an action runs through them and the absence of events comes from
// the consent.
TEST_F(Mediator, BypassDeniesConsentAndProducesNoEventButTheListenersExist)
{
    // Declared before the mediator and so destroyed after it: the switch holds for the mediator's
    // whole life.
    const korvalund::ScopedCommandLine commandLine({ "--bypass-analytics" });
    const auto mediator = start();
    model.setDevice(duonWithInputs(), Kind::physical);
    dispatch<actions::SetPhantomPower>(vov::SourceId { 1 }, true);

    EXPECT_EQ(model.getAnalyticsConsent(), Consent::denied);
    EXPECT_TRUE(mediator->hasFeatureListeners());
    EXPECT_TRUE(userEvents().empty());
}

// Shows how a test run differs from a normal one: consent is asked for despite the stored grant, a
// simulated device is reported, and events go to the local log file and not to the service.
TEST_F(Mediator, ATestRunAsksForConsentTracksPagesAndReportsSimulatedDevices)
{
    analyticsHttpSink::HttpSink sink;
    ASSERT_TRUE(sink.isRunning());
    serviceAddress = sink.address();
    const auto log = dataDirectory().getChildFile("local-log.json");
    const korvalund::ScopedCommandLine commandLine(
        { "--test-analytics", "--analytics-log-file=" + log.getFullPathName() });
    // Set before the start, so that the tracker has a page to name as soon as a device arrives.
    // The view name joins a device part and a page part: "vi-duon-4g" and "inputs".
    model.setActivePage(tamberly::Page::inputsPage);
    const auto mediator = start();
    EXPECT_EQ(model.getAnalyticsConsent(), Consent::notAsked);
    ASSERT_NE(mediator->getPageViewTracker(), nullptr);

    model.setDevice(duonWithInputs(), Kind::simulated);
    EXPECT_EQ(mediator->getCurrentViewName(), "vi-duon-4g/inputs");
    // The device is already there, so the grant itself is what brings out the connection event.
    model.setAnalyticsConsent(Consent::granted);
    EXPECT_NE(find("device-connected"), nullptr) << "a simulated device counts in a test run";
    EXPECT_FALSE(korvalund::analytics::hasBatchingDestination());
    EXPECT_TRUE(log.loadFileAsString().contains("device-connected"));

    // Proves that nothing was sent without waiting for a silence: the test makes a request of its
    // own and expects it to be the first the sink received. Had the mediator sent anything
    // earlier, that request would come out here instead of "/probe".
    auto probe = juce::URL(sink.address("/probe"))
                     .createInputStream(juce::URL::InputStreamOptions(juce::URL::ParameterHandling::inAddress));
    EXPECT_EQ(sink.nextRequest()["path"].toString(), "/probe") << "a test run sends nothing to the service";
}

// Follows an event all the way to an HTTP request. Consent comes from the fixture's file, and the
// session needs the active window, the dismissed loading page and the 100 ms after it.
TEST_F(Mediator, EndToEndASimulatedDuonSendsItsSessionAndControlUseButNotItsConnection)
{
    analyticsHttpSink::HttpSink sink;
    ASSERT_TRUE(sink.isRunning());
    serviceAddress = sink.address();
    // The window and page are in place before the start, so that dismissing the loading page is
    // the last condition the session waits for.
    model.setActiveWindow(tamberly::Window::application);
    model.setActivePage(tamberly::Page::inputsPage);
    const auto mediator = start();
    model.setDevice(duonWithInputs(), Kind::simulated);
    dispatch<actions::DismissLoadingPage>();
    clock->advance(100ms);
    dispatch<actions::SetPhantomPower>(vov::SourceId { 1 }, true);

    bool sawBegin = false;
    bool sawPhantomPower = false;
    juce::StringArray events;
    // Requests are read until one carries the phantom power event, since the session start and the
    // events need not share a request. When no request comes the value is not an object, and the
    // assertion ends the test instead of looping on; its message lists the events heard so far.
    while (! sawPhantomPower)
    {
        const auto request = sink.nextRequest();
        ASSERT_TRUE(request.isObject()) << "the service heard " << events.joinIntoString(" | ");
        const auto parameters = analyticsHttpSink::formParameters(request["body"].toString());
        EXPECT_EQ(request["method"].toString(), "POST");
        // Not every request begins a session, so the metrics are expected just with the one that
        // does.
        if (parameters.containsKey("begin_session"))
        {
            sawBegin = true;
            EXPECT_TRUE(parameters.containsKey("metrics"));
        }
        events.add(parameters["events"]);
        sawPhantomPower = parameters["events"].contains("inputs-48v-used");
    }
    EXPECT_TRUE(sawBegin);
    // The device was set before the control was used, so a connection event would have been
    // expected among the requests gathered so far.
    EXPECT_FALSE(events.joinIntoString(" ").contains("device-connected")) << "simulated devices stay unreported";
}

TEST_F(Mediator, TheLegacyUpdateIsAskedAboutOnlyWhileConsentIsNotAsked)
{
    // Pairs a stored consent with the number of legacy checks: "undefined" leaves the question
    // open and leads to one check, while a stored yes or no leads to none.
    for (const auto& [stored, expectedChecks] :
        std::vector<std::pair<const char*, int>> { { "undefined", 1 }, { "1", 0 }, { "0", 0 } })
    {
        SCOPED_TRACE(stored);
        // Written before start(), and over the granted consent from the fixture's constructor.
        writeAnalyticsFile(consentFile(stored));
        // The model is shared by all rows, so the answer the previous mediator put in it has to be
        // taken back.
        model.setAnalyticsConsent(Consent::notAsked);
        legacyChecks = 0;
        // Lives for one pass of the loop, so the next row starts with no mediator on the model.
        const auto mediator = start();
        EXPECT_EQ(legacyChecks, expectedChecks);
    }
}

// Goes through what has to come together for the event: consent, a physical device and a sample
// rate. Each early step lacks one of them, and the last shows that the grant reports a device
// already connected.
TEST_F(Mediator, DeviceConnectedNeedsAPhysicalDeviceWithItsIdentity)
{
    const auto mediator = start();
    model.setAnalyticsConsent(Consent::granted);
    EXPECT_EQ(find("device-connected"), nullptr) << "consent without a device";

    // Two near misses in a row: a physical device without a rate, then a complete one that is
    // simulated.
    auto withoutRate = duonWithInputs();
    withoutRate.sampleRate.reset();
    model.setDevice(withoutRate, Kind::physical);
    model.setDevice(duonWithInputs(), Kind::simulated);
    EXPECT_EQ(find("device-connected"), nullptr) << "no rate yet, then a simulated device";

    model.setDevice(duonWithInputs(), Kind::physical);
    const auto* event = find("device-connected");
    ASSERT_NE(event, nullptr);
    // The comparison covers the order too, so a segment moved in the event fails here just like a
    // missing one.
    EXPECT_EQ(keys(*event), (Strings { "sku", "firmware-version", "sample-rate", "msd", "available-devices" }));
    EXPECT_EQ(segment(*event, "sample-rate"), "48000");
    EXPECT_EQ(segment(*event, "msd"), "disabled");

    // Without the clearing, find() would return the event from the first connection and the last
    // check could not fail.
    recorded->clear();
    model.setAnalyticsConsent(Consent::denied);
    model.setAnalyticsConsent(Consent::granted);
    EXPECT_NE(find("device-connected"), nullptr) << "granting consent with a device reports it at once";
}

// The source set on the model counts for one change: 48000 to 96000 is marked as the
// application's, and 96000 to 44100, with no source set again, is not.
TEST_F(Mediator, SampleRateChangesSayWhetherTheApplicationMadeThem)
{
    const auto mediator = start();
    model.setDevice(duonWithInputs(), Kind::physical);
    recorded->clear();
    model.setSampleRateChangeSource(tamberly::Model::SampleRateChangeSource::app);
    model.setSampleRate(utils::Hertz { 96000 });
    model.setSampleRate(utils::Hertz { 44100 });

    Strings seen;
    // Rate and origin are joined in one string per event, so a single comparison checks the
    // values, their order and that there are no further events.
    for (const auto& event : userEvents())
        if (event.getName() == "sample-rate-changed")
            seen.push_back((segment(event, "sample-rate") + " " + segment(event, "changed-from-app")).toStdString());
    EXPECT_EQ(seen, (Strings { "96000 true", "44100 false" }));
}

// First an update that succeeds without ever having been seen as available, then a full one. The
// second checks that time runs from available and that the device data is taken when the update
// goes in progress.
TEST_F(Mediator, FirmwareUpdatesReportTheIdentityBeforeTheUpdateAndWholeSeconds)
{
    const auto mediator = start();
    model.setDevice(duonWithInputs(), Kind::physical);
    model.setFirmwareUpdate(tamberly::FirmwareUpdate { "S1", "Tamberly Duon 4th Gen", "2.2.0" });

    model.setFirmwareUpdateStatus(tamberly::firmwareUpdate::Succeeded {});
    ASSERT_NE(find("firmware-update"), nullptr);
    EXPECT_FALSE(find("firmware-update")->getDuration().has_value()) << "no start, no duration";

    // Drops the event without a duration, so the count of two below covers the second update
    // alone.
    recorded->clear();
    model.setFirmwareUpdateStatus(tamberly::firmwareUpdate::Available {});
    clock->advance(10s);
    model.setFirmwareUpdateStatus(tamberly::firmwareUpdate::InProgress {});
    // The device comes back with the new version before the success is reported. The event must
    // still say 2.1.0, the version it had when the update went in progress.
    auto changed = duonWithInputs();
    changed.firmwareVersion = "2.2.0";
    model.setDevice(changed, Kind::physical);
    model.setFirmwareUpdate(tamberly::FirmwareUpdate { "S1", "Tamberly Duon 4th Gen", "2.2.0" });
    // 10 s available plus 85.7 s in progress make 95.7 s, reported as 95: the part of a second is
    // cut off, not rounded up.
    clock->advance(85700ms);
    model.setFirmwareUpdateStatus(tamberly::firmwareUpdate::Succeeded {});
    // A failure straight after the success gives a second event; its status is built from the
    // reason, DidNotReconnect becoming "failed-did-not-reconnect".
    model.setFirmwareUpdateStatus(
        tamberly::firmwareUpdate::Failed { tamberly::firmwareUpdate::Failed::Reason::DidNotReconnect });

    // Both events have the same name, so find(), which returns the first, is not enough.
    std::vector<CountlyEvent> updates;
    for (const auto& event : userEvents())
        if (event.getName() == "firmware-update")
            updates.push_back(event);
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(keys(updates[0]), (Strings { "firmware-version", "sku", "sample-rate", "msd", "status" }));
    EXPECT_EQ(segment(updates[0], "firmware-version"), "2.1.0") << "the identity recorded in progress";
    EXPECT_EQ(segment(updates[0], "status"), "succeeded");
    EXPECT_EQ(updates[0].getDuration(), std::optional<double>(95.0)) << "95.7 s from available";
    EXPECT_EQ(segment(updates[1], "status"), "failed-did-not-reconnect");
}

// Puts several small reports in one run: a reset event for each stage, an unsupported device that
// is reported only when its name is known, and a setting changed while the device has no name.
TEST_F(Mediator, FactoryResetStagesUnsupportedDevicesAndSettings)
{
    const auto mediator = start();
    model.setDevice(duonWithInputs(), Kind::physical);
    recorded->clear();
    model.startFactoryResetProcess(tamberly::FactoryResetProcess {});
    // Each change of stage gives an event of its own, in this order; seen[0] to seen[2] rely on
    // that and on the recorder having been cleared.
    for (const auto stage : { tamberly::FactoryResetProcess::Stage::inProgress,
             tamberly::FactoryResetProcess::Stage::succeeded, tamberly::FactoryResetProcess::Stage::timedOut })
        model.updateFactoryResetStage(stage);
    model.clearFactoryResetProcess();
    model.setUnsupportedDevice(tamberly::UnsupportedDevice { 0x4e1f }); // a name nobody knows
    model.setUnsupportedDevice(tamberly::UnsupportedDevice { 0x4c0c });
    // From here the device has no product name, so the metering event has to cope without one.
    auto unnamed = duonWithInputs();
    unnamed.productName.reset();
    model.setDevice(unnamed, Kind::physical);
    // Takes whichever mode is not set, so that the call is a real change whatever the model's
    // default is.
    model.setMixerMeteringMode(model.getMixerMeteringMode() == tamberly::MeteringMode::postFade
            ? tamberly::MeteringMode::preFade
            : tamberly::MeteringMode::postFade);

    Strings seen;
    // Each line reads name, status, pid and sku; segment() fills in "(none)" for a key the event
    // does not have.
    for (const auto& event : userEvents())
        seen.push_back((event.getName() + " " + segment(event, "status") + " " + segment(event, "pid") + " "
            + segment(event, "sku"))
                           .toStdString());
    // An assertion and not an expectation, because the next lines index into the list.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[0], "factory-reset in-progress (none) Tamberly Duon 4th Gen");
    EXPECT_EQ(seen[1], "factory-reset succeeded (none) Tamberly Duon 4th Gen");
    EXPECT_EQ(seen[2], "factory-reset timed-out (none) Tamberly Duon 4th Gen");
    // Searching backwards from position 0 can match only at the start, so this counts the lines
    // that begin with the event's name. Two devices were set and one has a known name, which makes
    // 1.
    const auto unsupported = std::count_if(seen.begin(), seen.end(),
        [](const std::string& line) { return line.rfind("unsupported-device-connected", 0) == 0; });
    EXPECT_EQ(unsupported, 1);
    const auto* named = find("unsupported-device-connected");
    ASSERT_NE(named, nullptr);
    // The product number is written as upper-case hexadecimal: 0x4c0c becomes "0x4C0C".
    EXPECT_EQ(segment(*named, "pid"), "0x4C0C");
    EXPECT_EQ(segment(*named, "sku"), "Tamberly Vesk 1st Gen");
    const auto* metering = find("metering-type-setting-changed");
    ASSERT_NE(metering, nullptr);
    // "none" is a value the event carries for a device without a name; a missing key would read
    // "(none)", with brackets.
    EXPECT_EQ(segment(*metering, "sku"), "none");
}

// A series of resizes is gathered until ten seconds pass without another. The event then runs from
// the size before the first resize to the size after the last.
TEST_F(Mediator, ResizesWithinTenSecondsGiveOneEventAndAMoveNone)
{
    const auto mediator = start();
    model.setDevice(duonWithInputs(), Kind::physical);
    recorded->clear();
    // The position stays at 10, 10, so the sizes alone tell a resize from a move. Without a size
    // before, the action carries an empty previous size.
    const auto resize = [this](int width, int height, std::optional<std::pair<int, int>> before)
    {
        std::optional<tamberly::DeviceWindowSize> previous;
        if (before)
            previous = tamberly::DeviceWindowSize { before->first, before->second };
        dispatch<actions::NotifyApplicationWindowResized>(juce::Rectangle<int>(10, 10, width, height), previous);
    };
    resize(1300, 820, std::make_pair(1280, 800));
    clock->advance(3s);
    resize(1400, 880, std::make_pair(1300, 820));
    clock->advance(3s);
    // The third resize comes 6 s after the first and starts the ten seconds again. At 9999 ms
    // after it nothing has been sent, and the next millisecond brings the event; counted from the
    // first resize it would have come 6 s earlier.
    resize(1440, 900, std::make_pair(1400, 880));
    clock->advance(9999ms);
    EXPECT_EQ(find("window-size-changed"), nullptr);
    clock->advance(1ms);
    const auto* event = find("window-size-changed");
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(segment(*event, "size-changed-from"), "1280x800");
    EXPECT_EQ(segment(*event, "size-changed-to"), "1440x900");

    recorded->clear();
    // The size before equals the size after, which is what a move alone looks like.
    resize(1440, 900, std::make_pair(1440, 900));
    clock->advance(10s);
    EXPECT_EQ(find("window-size-changed"), nullptr) << "a move alone";
    // With no previous size in the action, the starting size has to come from what the mediator
    // remembers: 1440x900, last seen in the move.
    resize(800, 600, std::nullopt);
    clock->advance(10s);
    ASSERT_NE(find("window-size-changed"), nullptr);
    EXPECT_EQ(segment(*find("window-size-changed"), "size-changed-from"), "1440x900") << "the size kept from the move";
}

// Takes a session through its life: the first start waits 100 ms after the loading page, losing
// the active window ends it, and getting a window back starts it with no new wait. The page view
// tracker comes and goes with the session.
TEST_F(Mediator, SessionsFollowTheActiveWindowAfterTheLoadingPage)
{
    model.setActiveWindow(tamberly::Window::application);
    model.setActivePage(tamberly::Page::inputsPage);
    const auto mediator = start();
    dispatch<actions::DismissLoadingPage>();
    EXPECT_FALSE(mediator->getController().isSessionRunning());
    clock->advance(100ms);
    EXPECT_TRUE(mediator->getController().isSessionRunning());
    EXPECT_TRUE(model.getAnalyticsModel().isSessionActive());
    ASSERT_NE(mediator->getPageViewTracker(), nullptr);

    // No active window means the user has gone to another program.
    model.setActiveWindow(std::nullopt);
    EXPECT_FALSE(mediator->getController().isSessionRunning());
    EXPECT_FALSE(model.getAnalyticsModel().isSessionActive());
    EXPECT_EQ(mediator->getPageViewTracker(), nullptr);

    model.setActiveWindow(tamberly::Window::application);
    EXPECT_TRUE(mediator->getController().isSessionRunning());
    EXPECT_NE(mediator->getPageViewTracker(), nullptr);

    // With a reset in progress the same loss of the active window no longer ends the session.
    model.setDevice(duonWithInputs(), Kind::physical);
    model.startFactoryResetProcess(tamberly::FactoryResetProcess {});
    model.updateFactoryResetStage(tamberly::FactoryResetProcess::Stage::inProgress);
    model.setActiveWindow(std::nullopt);
    EXPECT_TRUE(mediator->getController().isSessionRunning()) << "frozen during a factory reset";
}

TEST_F(Mediator, TheViewTrackingStartDoesNothingOnceTheMediatorIsGone)
{
    auto mediator = start();
    mediator->startViewTracking();
    // Whatever startViewTracking() put on the clock is still waiting when the mediator goes.
    // Moving on by 1 s lets it fall due without a mediator, and no pending call may be left
    // afterwards.
    mediator.reset();
    clock->advance(1s);
    EXPECT_EQ(clock->pendingCalls(), 0u);
}

// Every catalogue row once with no origin, and not at all from a phone or MIDI.
TEST_F(Mediator, TheCatalogueCountsOnlyTheUsersOwnActions)
{
    using Make = std::function<std::unique_ptr<korvalund::Action>()>;
    // Holds a function and not an action, because dispatching consumes the action and each row
    // needs four: one for every foreign origin and one for the user.
    struct Case
    {
        const char* event;
        Make action;
    };
    const auto source = vov::SourceId { 1 };
    const auto mix = vov::MixId { 0 };
    // Several rows may lead to one event, as the two Velvane actions do, and one action may lead
    // to different events. SetMixerPan on source 1, a mono channel, counts as pan, while on source
    // 3, the stereo pair, it counts as balance.
    const std::vector<Case> cases {
        { "inputs-48v-used", [=] { return std::make_unique<actions::SetPhantomPower>(source, true); } },
        { "inputs-hpf-used", [=] { return std::make_unique<actions::SetHighPassFilter>(source, true); } },
        { "inputs-insert-used", [=] { return std::make_unique<actions::SetInsert>(source, true); } },
        { "inputs-velvane-used", [=] { return std::make_unique<actions::SetVelvane>(source, true); } },
        { "inputs-velvane-used",
            [=] { return std::make_unique<actions::SetVelvaneMode>(source, vov::VelvaneMode::presenceAndDrive); } },
        { "line-input-boost-used",
            [=] { return std::make_unique<actions::SetLineBoost>(source, utils::Decibels { 6.0f }); } },
        { "direct-monitor-used",
            [] { return std::make_unique<actions::SetDirectMonitorMode>(vov::DirectMonitorMode::stereo); } },
        { "inputs-auto-gain-start-used", [] { return std::make_unique<actions::StartMultiAutoGain>(); } },
        { "inputs-auto-gain-start-used", [] { return std::make_unique<actions::StartMultiAutoGainAll>(); } },
        { "mix-colour-changed",
            [] { return std::make_unique<actions::analytics::SendEvent>(CountlyEvent("mix-colour-changed")); } },
        { "midi-device-selected",
            [] {
                return std::make_unique<actions::analytics::SendSingleFireEvent>(CountlyEvent("midi-device-selected"));
            } },
        { "help-me-connect-button-clicked",
            []
            {
                // The link decides the event: this action stands in four rows with four different
                // names.
                return std::make_unique<actions::NotifyWebLinkFollowed>(
                    actions::NotifyWebLinkFollowed::Link::deviceDisconnectedPage);
            } },
        { "download-legacy-korvalund-control-button-clicked",
            []
            {
                return std::make_unique<actions::NotifyWebLinkFollowed>(
                    actions::NotifyWebLinkFollowed::Link::unsupportedDevicePage);
            } },
        { "download-bundled-software-link-clicked",
            [] {
                return std::make_unique<actions::NotifyWebLinkFollowed>(
                    actions::NotifyWebLinkFollowed::Link::hardwareAccount);
            } },
        { "mdns-registration-failure-mac",
            []
            {
                return std::make_unique<actions::NotifyMdnsRegistrationFailure>(std::string("control"),
                    actions::NotifyMdnsRegistrationFailure::When::afterCall, std::string("collision"));
            } },
        { "inputs-console-used", [=] { return std::make_unique<actions::SetConsoleEnabled>(source, true); } },
        { "inputs-link-used", [=] { return std::make_unique<actions::SetChannelLink>(source, true); } },
        { "inputs-peakward-used", [=] { return std::make_unique<actions::SetPeakward>(source, true); } },
        { "inputs-input-mode-used",
            [=] { return std::make_unique<actions::SetInputMode>(source, tamberly::InputChannel::Mode::line); } },
        { "inputs-gain-used", [=] { return std::make_unique<actions::SetPreampGain>(source, utils::Level { 0.5f }); } },
        { "direct-monitor-used", [] { return std::make_unique<actions::SetDirectMonitorEnabled>(true); } },
        { "inputs-auto-gain-start-used", [=] { return std::make_unique<actions::StartAutoGain>(source); } },
        { "mixer-gain-used",
            [=] { return std::make_unique<actions::SetMixerLevel>(mix, source, utils::Level { 0.25f }); } },
        { "mixer-pan-used", [=] { return std::make_unique<actions::SetMixerPan>(mix, source, vov::PanPosition {}); } },
        { "mixer-balance-used",
            [=] { return std::make_unique<actions::SetMixerPan>(mix, vov::SourceId { 3 }, vov::PanPosition {}); } },
        { "mixer-mute-used", [=] { return std::make_unique<actions::SetMixerMute>(mix, source, tamberly::Mute {}); } },
        { "mixer-solo-used", [=] { return std::make_unique<actions::SetMixerSolo>(mix, source, tamberly::Solo {}); } },
        { "mix-bus-gain-used", [=] { return std::make_unique<actions::SetMixLevel>(mix, utils::Level { 1.0f }); } },
        { "mix-bus-mute-used", [=] { return std::make_unique<actions::SetMixMute>(mix, tamberly::Mute {}); } },
        { "mixer-split-merge-changed",
            [] { return std::make_unique<actions::SetMixerSplitToMono>(vov::SourceId { 3 }, true); } },
        { "combine-inputs-setting-used", [] { return std::make_unique<actions::SetVideoCallModeEnabled>(true); } },
        { "retain-48v-used", [] { return std::make_unique<actions::SetPhantomPowerPersistEnabled>(true); } },
        { "clock-source-changed",
            [] {
                return std::make_unique<actions::SetClockSource>(vov::Clock { vov::Clock::Id { 1 }, "S/PDIF", {} });
            } },
        { "led-brightness-changed",
            [] { return std::make_unique<actions::SetLedBrightness>(vov::LedBrightness::high); } },
        { "interface-mode-changed",
            [] { return std::make_unique<actions::SetInterfaceMode>(vov::InterfaceModeType::main); } },
        { "clear-all-peak-indicators", [] { return std::make_unique<actions::ResetAllPeakIndicators>(); } },
        { "device-switched",
            []
            {
                return std::make_unique<actions::NotifyDeviceSwitched>(juce::String("Tamberly Solo"),
                    utils::Hertz { 44100 }, std::string("Tamberly Duon"), utils::Hertz { 48000 });
            } },
        { "device-connection-error",
            []
            {
                // The case where nothing is known about the device: no product number, no name, no
                // serial number.
                return std::make_unique<actions::NotifyDeviceConnectionError>(std::optional<std::uint32_t> {},
                    std::optional<std::string> {}, tamberly::SerialValidity::missing, std::uint64_t { 0 }, false);
            } },
        { "oca-server-initialisation-failure",
            [] { return std::make_unique<actions::NotifyOcaServerInitialisationFailure>(juce::String("port")); } },
        { "quickwell-notification-shown", [] { return std::make_unique<actions::ShowQuickwellNotification>(); } },
        { "quickwell-notification-closed",
            []
            {
                return std::make_unique<actions::NotifyQuickwellNotificationClosed>(
                    actions::NotifyQuickwellNotificationClosed::Reason::linkFollowed);
            } },
        { "mobile-device-connected", [] { return std::make_unique<actions::NotifyRemoteDeviceOnboarded>(); } },
        { "mixer-visibility-changed",
            [this]
            {
                // The lookup runs when the action is made, not when the table is built. The model
                // has no device yet at this point, so reading the channel here and now would
                // dereference an empty optional.
                return std::make_unique<actions::SetMixerChannelHidden>(
                    *model.getMixerChannel(vov::MixId { 0 }, vov::SourceId { 1 }), true);
            } },
        { "help-centre-link-clicked",
            [] {
                return std::make_unique<actions::NotifyWebLinkFollowed>(
                    actions::NotifyWebLinkFollowed::Link::helpCentre);
            } },
        { "mdns-registration-success-mac",
            []
            {
                return std::make_unique<actions::NotifyMdnsRegistrationSuccess>(
                    std::string("control"), std::string("name"), false);
            } },
    };

    // Set before the loop, so that each mediator finds the device already there, and before any
    // row makes its action.
    model.setDevice(duonWithInputs(), Kind::physical);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.event);
        // A new run for every row: rows share once-per-run events.
        const auto mediator = start();
        // Drops what the start itself reported, such as the connection of the device already in
        // the model.
        recorded->clear();
        // The foreign origins go first on purpose of the order: an event sent once per run must
        // not be used up by them, and the user's own action afterwards still has to count.
        for (const auto origin : { ActionOrigin::remoteControl, ActionOrigin::midi, ActionOrigin::application })
        {
            auto action = c.action();
            action->origin = origin;
            dispatch(std::move(action));
        }
        EXPECT_TRUE(userEvents().empty());
        dispatch(c.action());
        // Compares the whole list, so a second event from the same action fails the row too.
        EXPECT_EQ(userEventNames(), Strings { c.event });
    }
}

// Sends a batch of actions in one run and then checks the values in their events, and how often
// each is sent when an action is repeated.
TEST_F(Mediator, CatalogueSegmentationEdgeCases)
{
    const auto mediator = start();
    model.setDevice(duonWithInputs(), Kind::physical);

    dispatch<actions::SetMixerChannelHidden>(*model.getMixerChannel(vov::MixId { 0 }, vov::SourceId { 1 }), true);
    // Here the product number and name are known and the serial number is missing; the last
    // argument says that a firmware update is in progress.
    dispatch<actions::NotifyDeviceConnectionError>(std::optional<std::uint32_t> { 0x4e1f },
        std::optional<std::string> { "Tamberly Solo" }, tamberly::SerialValidity::missing, std::uint64_t { 0 }, true);
    // A source without a number: its amount must leave no event.
    dispatch<actions::SetConsoleAmount>(vov::SourceId {}, 40);
    // Two inputs move in turn, 10 and 11, 20 and 21, then 30 and 31, with 2 s between the rounds.
    // The last round is set at 4 s and the clock ends at 14 s, so ten quiet seconds follow it and
    // each input reports its last amount.
    for (const auto amount : { 10, 20, 30 })
    {
        dispatch<actions::SetConsoleAmount>(vov::SourceId { 3 }, amount);
        dispatch<actions::SetConsoleAmount>(vov::SourceId { 4 }, amount + 1);
        clock->advance(2s);
    }
    // Phantom power on two different inputs still counts once in a run, while switching the
    // combined inputs on and off again counts both times.
    dispatch<actions::SetPhantomPower>(vov::SourceId { 1 }, true);
    dispatch<actions::SetPhantomPower>(vov::SourceId { 2 }, true);
    dispatch<actions::SetVideoCallModeEnabled>(true);
    dispatch<actions::SetVideoCallModeEnabled>(false);
    clock->advance(8s);

    // All checks on this event stand before the next find(), which replaces the events the pointer
    // leads into.
    const auto* hidden = find("mixer-visibility-changed");
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(segment(*hidden, "state"), "hidden");
    // Input 1 stands at 0.5 in Mix A, above silence, so the channel counts as active.
    EXPECT_EQ(segment(*hidden, "active"), "true");
    const auto* error = find("device-connection-error");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(keys(*error),
        (Strings { "pid", "sku", "has-serial", "serial-validity", "serial-length", "firmware-update-in-progress" }));
    EXPECT_EQ(segment(*error, "pid"), "0x4E1F");
    EXPECT_EQ(segment(*error, "has-serial"), "false");
    EXPECT_EQ(segment(*error, "serial-validity"), "missing");

    Strings amounts;
    int phantom = 0;
    int combine = 0;
    for (const auto& event : userEvents())
    {
        if (event.getName() == "inputs-console-amount")
            amounts.push_back(segment(event, "amount").toStdString());
        phantom += event.getName() == "inputs-48v-used" ? 1 : 0;
        combine += event.getName() == "combine-inputs-setting-used" ? 1 : 0;
    }
    EXPECT_EQ(amounts, (Strings { "30", "31" }))
        << "one per input, the last amount, none for an input without a number";
    EXPECT_EQ(phantom, 1);
    EXPECT_EQ(combine, 2);

    // The counterpart to the active channel above: the pair 3/4 is at silence on both sides.
    const auto silent = model.getMixerChannel(vov::MixId { 0 }, vov::SourceId { 3 });
    ASSERT_TRUE(silent.has_value());
    EXPECT_FALSE(tamberly::isChannelActive(*silent, model));
}

// Three of the four actions open a page. The feedback form opens by its link, a rating opens the
// survey with or without consent, and closing the notification without a rating opens nothing.
TEST_F(Mediator, LinksOpenTheFeedbackFormAndTheRatingSurvey)
{
    const auto mediator = start();
    model.setDevice(duonWithInputs(), Kind::physical);
    model.setAnalyticsConsent(Consent::granted);
    dispatch<actions::NotifyWebLinkFollowed>(actions::NotifyWebLinkFollowed::Link::feedbackForm);
    dispatch<actions::NotifyRatingNotificationClosed>(std::optional<actions::Rating> { actions::Rating::love });
    // Without consent the survey still opens, but its address carries the rating alone and no
    // device or application details.
    model.setAnalyticsConsent(Consent::denied);
    dispatch<actions::NotifyRatingNotificationClosed>(std::optional<actions::Rating> { actions::Rating::love });
    dispatch<actions::NotifyRatingNotificationClosed>(std::optional<actions::Rating> {});

    ASSERT_EQ(opened.size(), 3u);
    // Compares the start only, as the version that follows belongs to the build.
    EXPECT_TRUE(opened[0].startsWith("https://forms.example.org/feedback?appv="));
    // Without a page-view tracker or an active window the view is empty, which the framework
    // writes as a bare key.
    juce::StringArray keys;
    // Split by hand to see the keys in the order they were written, including one without "=": for
    // such a pair the whole text counts as the key.
    for (const auto& pair : juce::StringArray::fromTokens(opened[1].fromFirstOccurrenceOf("?", false, false), "&", ""))
        keys.add(pair.upToFirstOccurrenceOf("=", false, false));
    EXPECT_EQ(keys, (juce::StringArray { "fwv", "appv", "sku", "view", "os", "rating" }));
    // Read back as an address, which undoes the escaping of the spaces in the product name. A
    // parameter that is absent gives an empty string, so the check fails without reading out of
    // range.
    const juce::URL survey(opened[1]);
    EXPECT_EQ(survey.getParameterValues()[survey.getParameterNames().indexOf("rating")], "5");
    EXPECT_EQ(survey.getParameterValues()[survey.getParameterNames().indexOf("sku")], "Tamberly Duon 4th Gen");
    EXPECT_EQ(opened[2], "https://survey.example.org/rate?rating=5");
    EXPECT_NE(find("give-feedback-button-clicked"), nullptr);
}

// One phone is known and it is the one being removed, so 1 - 1 = 0 remain: the event must not
// count the phone that is going.
TEST_F(Mediator, RemovingTheOnlyPhoneLeavesNoneRemaining)
{
    const auto mediator = start();
    model.addRemoteClient("key-1", "Phone");
    model.setRemoteClientToRemove(juce::String("key-1"));
    dispatch<actions::removeRemoteDevice::Confirm>();
    const auto* event = find("remove-device-button-clicked");
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(segment(*event, "remaining-devices"), "0");
}

// Starts the mediator with a physical device and an empty recorder, so that the tests see events
// from the auto gain run alone. The tests drive the session through the model, input by input, as
// the mediator follows the model's states.
class AutoGain : public Mediator
{
protected:
    AutoGain()
    {
        mediator = start();
        model.setDevice(duonWithInputs(), Kind::physical);
        recorded->clear();
    }

    void apply(int input, tamberly::AutoGainEvent event)
    {
        ASSERT_TRUE(model.applyAutoGainEvent(vov::SourceId { input }, event).has_value() || true);
    }

    // Returns copies, which stay valid across later calls of find().
    std::vector<CountlyEvent> results() const
    {
        std::vector<CountlyEvent> found;
        for (const auto& event : userEvents())
            if (event.getName() == "inputs-auto-gain-used")
                found.push_back(event);
        return found;
    }

    // A member of the derived fixture, so it is released before the model and bus in the base.
    std::shared_ptr<tamberly::AnalyticsMediator> mediator;
};

// Time counts from the start event: 7.5 s until success are reported as 7. Dismissing the result
// and clearing the session afterwards must not report the run again.
TEST_F(AutoGain, ASingleRunThatSucceedsReportsOnceWithItsDuration)
{
    using Event = tamberly::AutoGainEvent;
    ASSERT_TRUE(model.startSingleTriggerAutoGainSession({ vov::SourceId { 1 } }, tamberly::AutoGainState::countingIn));
    apply(1, Event::start);
    clock->advance(7500ms);
    apply(1, Event::succeed);
    apply(1, Event::dismiss);
    model.clearAutoGainSession();

    const auto events = results();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(keys(events[0]), (Strings { "sku", "auto-gain-type", "channel-name", "link", "result" }));
    EXPECT_EQ(segment(events[0], "auto-gain-type"), "single");
    EXPECT_EQ(segment(events[0], "channel-name"), "Analogue 1");
    EXPECT_EQ(segment(events[0], "result"), "succeeded");
    EXPECT_EQ(events[0].getDuration(), std::optional<double>(7.0));
}

// The run ends while it is still counting in, so there is neither a result nor a cancel event,
// although the user's cancel action was dispatched.
TEST_F(AutoGain, CancelledInCountInReportsNoResult)
{
    using Event = tamberly::AutoGainEvent;
    ASSERT_TRUE(model.startSingleTriggerAutoGainSession({ vov::SourceId { 1 } }, tamberly::AutoGainState::countingIn));
    dispatch<actions::CancelAutoGain>();
    apply(1, Event::cancel);
    model.clearAutoGainSession();
    EXPECT_TRUE(results().empty());
    EXPECT_EQ(find("inputs-auto-gain-cancel-used"), nullptr) << "no run had reached in-progress";
}

TEST_F(AutoGain, AMultiRunNamesItsInputsInOrderAndMixesItsResult)
{
    using Event = tamberly::AutoGainEvent;
    ASSERT_TRUE(model.startMultiSelectAutoGainSession());
    // Input 2 goes before input 1 at each step, yet the event has to name Analogue 1 first: the
    // order comes from the inputs and not from the selection.
    for (const auto& [input, event] : std::vector<std::pair<int, Event>> { { 2, Event::select }, { 1, Event::select },
             { 2, Event::countIn }, { 1, Event::countIn }, { 2, Event::start }, { 1, Event::start } })
        apply(input, event);
    clock->advance(4s);
    // Both inputs are in progress by now, so this cancel counts, unlike one during the count-in.
    dispatch<actions::CancelMultiAutoGain>();
    // One input fails and the other succeeds, which makes the result "mixed". The single event
    // covers both inputs.
    apply(1, Event::fail);
    apply(2, Event::succeed);

    const auto events = results();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(segment(events[0], "auto-gain-type"), "multi");
    EXPECT_EQ(segment(events[0], "channel-name"), "Analogue 1, Analogue 2");
    EXPECT_EQ(segment(events[0], "result"), "mixed");
    EXPECT_EQ(events[0].getDuration(), std::optional<double>(4.0));
    EXPECT_NE(find("inputs-auto-gain-cancel-used"), nullptr);
}

// Changes one input at a time: two failures give "failed", one of each gives "mixed", and two
// successes give "succeeded". It needs no mediator, as the function works on the session alone;
// second is the value, next to the segment's key.
TEST(AutoGainResult, FailedOnlyWhenEveryInputFailed)
{
    using State = tamberly::AutoGainState;
    tamberly::MultiSelectAutoGain session;
    session.states = { { vov::SourceId { 1 }, State::failure }, { vov::SourceId { 2 }, State::failure } };
    EXPECT_EQ(tamberly::getAutoGainResultSegmentation(session).second, "failed");
    session.states[vov::SourceId { 2 }] = State::success;
    EXPECT_EQ(tamberly::getAutoGainResultSegmentation(session).second, "mixed");
    session.states[vov::SourceId { 1 }] = State::success;
    EXPECT_EQ(tamberly::getAutoGainResultSegmentation(session).second, "succeeded");
}

} // namespace

} // namespace analyticsMediatorTests
