/*
 * Covers what the rest of the model builds on: the fixed nodes of a new tree, showing, replacing
 * and clearing a device, the rules for calling listeners, and the thread rule for setters. A
 * device state goes in through setDevice, becomes a Device node under the root, and is checked
 * through the getters, the live tree or the XML dump. Copies of a model share one tree and one set
 * of listeners, so a change made through one handle is seen through the others. The active mix
 * lies outside the device node, in the view, and is therefore checked separately.
 */
#include "model/Model.h"
#include "model/TreeSchema.h"

#include "model/testsupport/RecordingModelListener.h"

#include "korvalund/platform/CommandLine.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace tamberly
{
namespace modelTests
{

namespace
{

using test::RecordingModelListener;

// Keeps the order of the children, so comparing the result checks their order as well as which
// ones are there.
juce::StringArray childTypes(const juce::ValueTree& node)
{
    juce::StringArray types;
    for (const auto& child : node)
        types.add(child.getType().toString());
    return types;
}

// A device whose values each provoke a special case when stored: a large product id, unsorted
// routes, dark colours, an invalid source and an active mix. Tests change single fields of the
// copy they get.
DeviceState fixtureState()
{
    DeviceState state;
    // Too large for a signed 32-bit integer, so storing it as one would turn it negative. The dump
    // must show 2147483649.
    state.productId = 0x80000001u;
    state.serialNumber = "P9X1234567";
    // Out of order on purpose; the tree is expected to hold them sorted by source and then
    // destination.
    state.routings = { Routing { vov::SourceId { 3 }, vov::DestinationId { 5 } },
        Routing { vov::SourceId { 1 }, vov::DestinationId { 7 } },
        Routing { vov::SourceId { 1 }, vov::DestinationId { 2 } } };
    state.clocks
        = { { vov::Clock::Id { 0 }, "Internal", std::nullopt }, { vov::Clock::Id { 1 }, "S/PDIF", std::nullopt } };
    // All three colours have no component switched on, and for such colours the dump is expected
    // to have no attribute at all.
    state.gainLumbrelColours = { { vov::GainLumbrelState::low, { false, false, false } },
        { vov::GainLumbrelState::high, { false, false, false } },
        { vov::GainLumbrelState::clip, { false, false, false } } };
    state.mainOutputsLevel = utils::Level { 0.0f };
    DynamicMonitorSwitching switching;
    // The invalid source stands for an output that nothing feeds, and is written as "-".
    switching.groups[vov::MonitorGroup::main]
        = { { vov::DestinationId { 0 }, vov::SourceId::invalid, utils::Level { 1.0f } } };
    state.monitorSwitching = switching;
    state.customNames
        = { customChannelName::StereoEntry { "Keys", { vov::SourceId { 1 }, {} }, { vov::SourceId { 2 }, {} } } };
    // Ends up in the view's ActiveMix node, not under the device.
    state.activeMix = vov::MixId { 2 };
    return state;
}

juce::var activeMixId(const Model& model)
{
    return model.getRoot().getChildWithName("View").getChildWithName("ActiveMix")["mixId"];
}

// Goes through a real file, so the tests see what a reader of the dump would see. The result is
// null if the file does not parse as XML, and callers check that before using it. The file is
// deleted once it is in memory.
std::unique_ptr<juce::XmlElement> dump(const Model& model)
{
    const auto file = juce::File::createTempFile(".xml");
    model.writeToFile(file);
    auto xml = juce::parseXML(file);
    file.deleteFile();
    return xml;
}

TEST(Model, NewModelHasTheFixedTopNodes)
{
    juce::ValueTree settings("Settings");
    juce::ValueTree stream("AutoUpdateStream");
    stream.setProperty("streamType", "beta", nullptr);
    settings.appendChild(stream, nullptr);

    const Model model(settings);
    EXPECT_EQ(childTypes(model.getRoot()),
        juce::StringArray({ "View", "Analytics", "Mobile", "Presets", "Midi", "AutoUpdateStream" }));
    // Comparing value trees asks whether both refer to the same node, not whether their contents
    // match. A copy with equal properties is therefore unequal, and later changes to the settings
    // do not reach the model.
    EXPECT_FALSE(model.getRoot().getChildWithName("AutoUpdateStream") == stream) << "a copy, not the settings' node";
    // Without settings the stream node is left out instead of being added empty.
    EXPECT_EQ(childTypes(Model().getRoot()), juce::StringArray({ "View", "Analytics", "Mobile", "Presets", "Midi" }));

    const auto view = model.getRoot().getChildWithName("View");
    EXPECT_EQ(childTypes(view),
        juce::StringArray({ "ActivePage", "ActiveMix", "SkippedWarningModals", "SavedViewSettings" }));
    EXPECT_EQ(view["mixerMetering"].toString(), "post-fade");
    EXPECT_EQ(view["peakAutoResetDuration"].toString(), "off");
    EXPECT_EQ(view.getChildWithName("ActivePage")["pageName"].toString(), "loadingPage");
    EXPECT_TRUE(view.getChildWithName("ActiveMix").hasProperty("mixId"));
    EXPECT_EQ(childTypes(model.getRoot().getChildWithName("Mobile")),
        juce::StringArray({ "PendingRemoteClient", "RemoteClients" }));
}

TEST(Model, ShowingAFixtureDevice)
{
    Model model;
    RecordingModelListener listener(model);
    model.setDevice(fixtureState());

    // Showing a device is one callback, although it fills a whole subtree; no device state changes
    // are reported along with it.
    EXPECT_EQ(listener.getNames(), std::vector<std::string> { "onTamberlyDeviceConnected" });
    EXPECT_EQ(static_cast<int>(activeMixId(model)), 2);

    const auto xml = dump(model);
    ASSERT_NE(xml, nullptr);
    const auto* device = xml->getChildByName("Device");
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->getAttributeName(0), "productId");
    EXPECT_EQ(device->getStringAttribute("productId"), "2147483649");
    // The fixture's level of 0.0 is expected as -128.0 here, so it is a finite number in the file.
    EXPECT_EQ(device->getDoubleAttribute("mainOutputsLevel"), -128.0);
    EXPECT_FALSE(device->hasAttribute("gainLumbrelGoodColour"));
    EXPECT_FALSE(device->hasAttribute("gainLumbrelPreClipColour"));
    EXPECT_FALSE(device->hasAttribute("gainLumbrelClipColour"));
    juce::StringArray types;
    for (const auto* child : device->getChildIterator())
        types.add(child->getTagName());
    // The sequence is part of the check, so a node added to the device must be placed here as
    // well.
    EXPECT_EQ(types,
        juce::StringArray({ "Clocks", "Inputs", "Outputs", "RoutingSources", "Routings", "Mixer", "MonitorSwitching",
            "CustomChannelNames" }));
    const auto* routings = device->getChildByName("Routings");
    // The fixture gave 3 to 5 first; after sorting, 1 to 2 leads and the route from source 3 is
    // last.
    EXPECT_EQ(routings->getChildElement(0)->getIntAttribute("outputId"), 2);
    EXPECT_EQ(routings->getChildElement(2)->getIntAttribute("inputId"), 3);
    const auto* entry = device->getChildByName("MonitorSwitching")->getChildByName("MonitorGroup")->getChildElement(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getStringAttribute("routingSource"), "-");
    // The custom name belongs to the source pair 1 and 2, hence the Inputs branch.
    EXPECT_NE(
        device->getChildByName("CustomChannelNames")->getChildByName("Inputs")->getChildByName("StereoEntry"), nullptr);
    EXPECT_EQ(model.getProductId(), 0x80000001u);
    EXPECT_EQ(model.getDeviceSerialNumber(), "P9X1234567");
    const auto readBack = model.getDeviceState();
    ASSERT_TRUE(readBack.has_value());
    EXPECT_EQ(readBack->clocks.size(), 2u);
    EXPECT_EQ(readBack->activeMix, std::nullopt) << "the model keeps the active mix in the view";
}

TEST(Model, ReplacingAndClearingTheDevice)
{
    Model model;
    model.setDevice(fixtureState());
    RecordingModelListener listener(model);

    auto next = fixtureState();
    // The previous device left mix 2 in the view. Showing a device without an active mix must set
    // it back to 0, or the old device's mix would stay selected.
    next.activeMix.reset();
    next.productId = 0x4E1E;
    model.setDevice(next);
    // A replacement is reported as a disconnection followed by a connection, so listeners can drop
    // what they hold of the old device first.
    EXPECT_EQ(listener.getNames(),
        (std::vector<std::string> { "onTamberlyDeviceDisconnected", "onTamberlyDeviceConnected" }));
    EXPECT_EQ(static_cast<int>(activeMixId(model)), 0) << "the new snapshot has no active mix";
    // Five fixed nodes and one Device: the new device took the place of the old one and was not
    // added beside it.
    EXPECT_EQ(model.getRoot().getNumChildren(), 6);
    EXPECT_EQ(model.getProductId(), 0x4E1Eu);

    listener.clear();
    model.clearDevice();
    // Clearing is reported even when no device is left, so the second call gives a second
    // callback.
    model.clearDevice();
    EXPECT_EQ(listener.getNames(),
        (std::vector<std::string> { "onTamberlyDeviceDisconnected", "onTamberlyDeviceDisconnected" }));
    EXPECT_FALSE(model.hasDevice());
    EXPECT_EQ(static_cast<int>(activeMixId(model)), 0);
    EXPECT_EQ(model.getProductId(), std::nullopt);
    EXPECT_FALSE(model.getDeviceState().has_value());
}

TEST(Model, ListenersAreCalledOnceEachInTheOrderAdded)
{
    Model model;
    std::vector<std::string> order;
    // Built without a model, so they follow nothing until they are added below. This lets the test
    // choose the order.
    RecordingModelListener a, b, c;
    a.onCall = [&](const auto&) { order.push_back("A"); };
    b.onCall = [&](const auto&) { order.push_back("B"); };
    c.onCall = [&](const auto&) { order.push_back("C"); };
    model.addListener(a);
    model.addListener(b);
    model.addListener(c);
    // Adding a listener again has no effect: it keeps its place and is not called twice.
    model.addListener(b);

    // Gives exactly one callback even without a device, which makes it a handy way to see each
    // listener called once.
    model.clearDevice();
    EXPECT_EQ(order, (std::vector<std::string> { "A", "B", "C" }));

    order.clear();
    b.onCall = [&](const auto&)
    {
        order.push_back("B");
        // Removes a listener that has not had its turn yet in the call under way. It must be
        // skipped at once, not from the next callback on, since its owner may destroy it right
        // after removing it.
        model.removeListener(c);
    };
    model.clearDevice();
    EXPECT_EQ(order, (std::vector<std::string> { "A", "B" }));
    // C is already off the list. The other two were added by hand and are taken off before they go
    // out of scope, ahead of the model.
    model.removeListener(a);
    model.removeListener(b);
}

// Callbacks are not queued. The first listener writes to the device while the connection is still
// being delivered, so the second hears of the sample rate before it hears of the device. A
// listener must cope with a state change arriving ahead of the connection.
TEST(Model, AChangeMadeInsideACallbackIsDeliveredAtOnce)
{
    Model model;
    RecordingModelListener first(model);
    RecordingModelListener second(model);
    first.onCall = [&](const RecordingModelListener::Call& call)
    {
        // Reacts to the connection alone, so the nested state change does not set off another
        // write.
        if (call.name == "onTamberlyDeviceConnected")
            model.getDeviceSubtree().setProperty("sampleRate", 96000, nullptr);
    };
    model.setDevice(fixtureState());
    EXPECT_EQ(second.getNames(), (std::vector<std::string> { "onDeviceStateChanged", "onTamberlyDeviceConnected" }));
}

TEST(Model, CopiesShareTheTreeAndTheListeners)
{
    const Model original;
    Model copy = original;
    EXPECT_EQ(copy, original);
    // Equality means sharing the same tree: two new models with equal contents are different
    // models.
    EXPECT_FALSE(Model() == original);

    RecordingModelListener listener(original);
    // The device is set through the copy and the listener was attached through the original, which
    // are two handles to one model.
    copy.setDevice(fixtureState());
    EXPECT_EQ(listener.count("onTamberlyDeviceConnected"), 1u);
    EXPECT_TRUE(original.hasDevice());

    // Points the copy at another model. The original must keep reporting changes, so whatever
    // follows the device node cannot belong to the handle that showed it.
    copy = Model();
    original.getDeviceSubtree().setProperty("sampleRate", 44100, nullptr);
    EXPECT_EQ(listener.count("onDeviceStateChanged"), 1u)
        << "the device is followed after the copy that showed it moved on";
}

TEST(Model, OnlyChangesUnderTheDeviceAreDeviceStateChanges)
{
    Model model;
    RecordingModelListener listener(model);
    model.getRoot().getChildWithName("View").setProperty("activeWindow", "about", nullptr);
    EXPECT_EQ(listener.count("onDeviceStateChanged"), 0u) << "no device";

    model.setDevice(fixtureState());
    listener.clear();
    model.getRoot().getChildWithName("View").setProperty("activeWindow", "preferences", nullptr);
    EXPECT_TRUE(listener.getCalls().empty());

    // A handle to the live node, not a copy of it, so the writes below count as changes to the
    // device.
    auto mixer = model.getDeviceSubtree().getChildWithName("Mixer");
    mixer.setProperty("remainingChannels", 4, nullptr);
    // The same value again is not a change and is not reported.
    mixer.setProperty("remainingChannels", 4, nullptr);
    mixer.appendChild(juce::ValueTree("Mix"), nullptr);
    mixer.removeChild(0, nullptr);
    model.getDeviceSubtree().setProperty("sampleRate", 48000, nullptr);
    // The property, the child added, the child removed and the sample rate make 4; changes deeper
    // in the subtree count like those on the device node.
    EXPECT_EQ(listener.count("onDeviceStateChanged"), 4u) << "one per real change";

    const auto* arguments = listener.lastArguments<Model>("onDeviceStateChanged");
    ASSERT_NE(arguments, nullptr);
    // The model handed to listeners is a handle to the one that changed, so they can read from it
    // directly.
    EXPECT_EQ(std::get<0>(*arguments), model);
}

TEST(Model, AddingWithTheFlagReportsAShownDeviceToThatListenerOnly)
{
    Model model;
    RecordingModelListener early(model);
    // Asks to be told of a device already shown. There is none yet, so nothing is called.
    RecordingModelListener withoutDevice(model, true);
    EXPECT_TRUE(withoutDevice.getCalls().empty());

    model.setDevice(fixtureState());
    early.clear();
    RecordingModelListener late(model, true);
    // The late listener catches up on the connection by itself. The earlier one must not hear of
    // it again, or it would take it for a new device.
    EXPECT_EQ(late.getNames(), std::vector<std::string> { "onTamberlyDeviceConnected" });
    EXPECT_TRUE(early.getCalls().empty());
}

TEST(Model, DumpLeavesSecretsOutOfTheFileOnly)
{
    Model model;
    auto mobile = model.getRoot().getChildWithName("Mobile");
    // Written straight into the tree, so the test does not depend on the setters; what matters is
    // which properties the dump leaves out.
    mobile.setProperty("remoteConnectionKey", "secret-key", nullptr);
    juce::ValueTree pending("RemoteClient");
    pending.setProperty("publicKey", "abcd", nullptr);
    pending.setProperty("token", "123456", nullptr);
    mobile.getChildWithName("PendingRemoteClient").appendChild(pending, nullptr);

    const auto file = juce::File::createTempFile(".xml");
    model.writeToFile(file);
    const auto text = file.loadFileAsString();
    file.deleteFile();
    // The XML header comes first and ends in a carriage return and line feed.
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_FALSE(text.contains("secret-key"));
    EXPECT_FALSE(text.contains("123456"));
    // The public key is no secret and stays, which also shows that the pending phone itself was
    // written and just its token was left out.
    EXPECT_TRUE(text.contains("abcd"));
    EXPECT_EQ(mobile["remoteConnectionKey"].toString(), "secret-key") << "the live tree keeps the key";
    // The variable still refers to the node that was appended, so this reads the live tree.
    EXPECT_EQ(pending["token"].toString(), "123456");
}

TEST(Model, DeviceIdentity)
{
    struct Case
    {
        std::uint32_t productId;
        bool big;
    };
    // The third and fourth ids lie close together with opposite answers, as do the first two, so
    // size cannot be read from a simple range of ids.
    const Case cases[] = { { 0x4E10, false }, { 0x4E1E, true }, { 0x4E01, true }, { 0x4E09, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.productId);
        Model model;
        auto state = fixtureState();
        state.productId = c.productId;
        model.setDevice(state);
        EXPECT_EQ(model.hasBigSkuDevice(), c.big);
    }
    EXPECT_FALSE(Model().hasBigSkuDevice());
    EXPECT_FALSE(Model().hasMetering());

    Model model;
    auto state = fixtureState();
    state.serialNumber = "P9VD123";
    state.hasMetering = true;
    model.setDevice(state);
    // No kind was passed, so the serial number decides.
    EXPECT_TRUE(model.hasVirtualDeviceConnected()) << "by the serial number's pattern";
    EXPECT_TRUE(model.hasMetering());
    // An explicit kind wins over the serial number in both directions: physical despite the
    // pattern here, and simulated without the pattern below.
    model.setDevice(state, Model::DeviceKind::physical);
    EXPECT_FALSE(model.hasVirtualDeviceConnected()) << "a real device whose serial number has the pattern";
    state.serialNumber = "P9X1234567";
    model.setDevice(state, Model::DeviceKind::simulated);
    EXPECT_TRUE(model.hasVirtualDeviceConnected());
    model.clearDevice();
    // The kind goes with the device and is not remembered after clearing.
    EXPECT_FALSE(model.hasVirtualDeviceConnected());
    // The letters alone are not enough; "P9VD123" has something after them and matches.
    EXPECT_FALSE(hasSimulatedDeviceSerialNumber("P9VD"));
}

TEST(Model, AnalyticsChangesReachTheModelListeners)
{
    // Declared before the model, so it is in place when the model is made and is still there when
    // the model goes.
    const korvalund::ScopedCommandLine commandLine({});
    Model model;
    RecordingModelListener listener(model);
    // Set through a temporary copy that is gone at the end of the line. The listener is still
    // told, because copies share the analytics model too.
    Model(model).getAnalyticsModel().setConsent(korvalund::analytics::Model::Consent::granted);
    model.getAnalyticsModel().setSessionActive(true);
    EXPECT_EQ(listener.getNames(),
        (std::vector<std::string> { "onAnalyticsConsentChanged", "onAnalyticsSessionActiveChanged" }));
    const auto* consent = listener.lastArguments<korvalund::analytics::Model::Consent>("onAnalyticsConsentChanged");
    ASSERT_NE(consent, nullptr);
    EXPECT_EQ(std::get<0>(*consent), korvalund::analytics::Model::Consent::granted);
}

TEST(Model, IsDeviceTreeOrChild)
{
    juce::ValueTree root("Model");
    juce::ValueTree device("Device");
    juce::ValueTree mixer("Mixer");
    device.appendChild(mixer, nullptr);
    root.appendChild(device, nullptr);
    EXPECT_TRUE(isDeviceTreeOrChild(mixer, device));
    EXPECT_TRUE(isDeviceTreeOrChild(device, device));
    // The root contains the device but is not part of it: the relation runs from a node upwards to
    // the device, not down from it.
    EXPECT_FALSE(isDeviceTreeOrChild(root, device));
    // With an invalid tree as the device, nothing belongs to it, which is the case when no device
    // is shown.
    EXPECT_FALSE(isDeviceTreeOrChild(mixer, {}));
}

// A value for a parameter of any callback.
template <typename T>
T sampleArgument()
{
    // Types that take the last branch must be default constructible; a callback with another kind
    // of parameter needs its own branch here. The mix id is 3 and not a default, so the end of the
    // test can tell that the argument really came through.
    if constexpr (std::is_same_v<T, vov::MixId>)
        return vov::MixId { 3 };
    else if constexpr (std::is_same_v<T, DevicePowerMode>)
        return DevicePowerMode { DevicePowerMode::Mode::lowPower };
    else if constexpr (std::is_same_v<T, PreReleaseUpdateStream>)
        return PreReleaseUpdateStream { PreReleaseUpdateStream::StreamType {} };
    else
        return T {};
}

// The parameter types are deduced from the member pointer, with references and const stripped to
// get a plain value for each. Calling through the pointer is still a virtual call, so the override
// runs. The samples live until the callback returns.
template <typename... Parameters>
void callWithSamples(Model::Listener& listener, void (Model::Listener::*callback)(Parameters...))
{
    (listener.*callback)(sampleArgument<std::decay_t<Parameters>>()...);
}

TEST(ModelListener, EveryCallbackReachesItsOwnOverrideAndDefaultsDoNothing)
{
    // Overrides a single callback: the default of every other one must not reach it.
    struct OnlyPad : Model::Listener
    {
        // Would also count calls if the default of some other callback were wired to this one,
        // which is why the total must be exactly 1.
        void onModelPadChanged(const InputChannel&) override { ++calls; }
        int calls = 0;
    } onlyPad;
    RecordingModelListener recording;
    std::vector<std::string> misrouted;
    std::size_t called = 0;
// Expanded once for each callback in the list. After each call the recorder must hold exactly one
// more entry, filed under that callback's own name. If an entry is missing or extra, the count
// stays out of step and later callbacks are listed as well, so the first name in the failure is
// the one to look at.
#define TAMBERLY_CALL_WITH_SAMPLES(callback, parameters, arguments)                                                    \
    callWithSamples(onlyPad, &Model::Listener::callback);                                                              \
    callWithSamples(recording, &Model::Listener::callback);                                                            \
    ++called;                                                                                                          \
    if (recording.getCalls().size() != called || recording.getCalls().back().name != #callback)                        \
        misrouted.push_back(#callback);
    // The expected total below is written out, so adding a callback to the list or removing one
    // means changing that number too.
    TAMBERLY_MODEL_LISTENER_CALLBACKS(TAMBERLY_CALL_WITH_SAMPLES)
#undef TAMBERLY_CALL_WITH_SAMPLES

    EXPECT_EQ(called, 108u);
    EXPECT_TRUE(misrouted.empty()) << testing::PrintToString(misrouted);
    EXPECT_EQ(onlyPad.calls, 1);

    const auto* mixerControls = recording.lastArguments<vov::MixId, MonoMixerChannel, Model::MixerControl>(
        "onModelMixerChannelControlsChanged");
    ASSERT_NE(mixerControls, nullptr);
    EXPECT_EQ(std::get<0>(*mixerControls), vov::MixId { 3 });
}

// A write from another thread would race every listener and every view reading the tree; it
// aborts where tests run instead of corrupting the tree now and then.
TEST(ModelDeathTest, ASetterCalledFromAnotherThreadAborts)
{
    struct Case
    {
        const char* name;
        std::function<void(Model&)> set;
    };
    const Case cases[] = {
        { "a device setter", [](Model& model) { model.setMainOutputsLevel(utils::Level { -6.0f }); } },
        { "a view setter", [](Model& model) { model.setActivePage(Page::deviceDisconnectedPage); } },
        { "showing a device", [](Model& model) { model.setDevice(fixtureState()); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Model model;
        // Runs on the test's own thread, where it is allowed, so the device setter has a device to
        // write to.
        model.setDevice(fixtureState());
        // The statement runs in a child process, so the abort does not end the test program.
        // Joining inside it makes the child wait for the thread; if no abort came, the statement
        // would finish normally and the test would fail. The pattern leaves the reported place
        // open and fixes just the rule that was broken.
        EXPECT_DEATH(std::thread([&] { c.set(model); }).join(), "Thread rule broken at .*must run on the message thread");
    }
}

} // namespace

} // namespace modelTests
} // namespace tamberly
