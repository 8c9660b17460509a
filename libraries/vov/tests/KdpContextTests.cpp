/*
 * Drives a KdpContext by changing the app space of a described device and comparing what its
 * subscribers wrote down. A change made with appSpace->set comes back out as a record for
 * subscribers of the member and, where a channel's control sits on that element, as a record for
 * subscribers of the control; clock source changes are fed in by a direct call. The callbacks run
 * before set returns, so a test may read the heard list on the next line. A subscription lasts as
 * long as its token, which is why the tests park tokens in the fixture.
 */
#include "vov/Exception.h"
#include "vov/behaviours/KdpContext.h"
#include "vov/behaviours/SimpleChannelPropertyBehaviour.h"
#include "vov/behaviours/SimpleDevicePropertyBehaviour.h"
#include "vov/description/DeviceFacts.h"
#include "vov/metering/MeterLevels.h"

#include "ContextFixture.h"
#include "TestDevice.h"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace kdpContextTests
{

namespace
{

using namespace contexttest;
using Heard = std::vector<std::string>;
using Record = vov::kdp::Context::Device;

// Renders a value as JSON so that expectations can be written as plain strings: the number 1
// becomes 1, while a string value would keep its quotes.
std::string text(const kdp::appspace::Value& value)
{
    nlohmann::json json;
    to_json(json, value);
    return json.dump();
}

// Adds a live context and a shared list of heard lines to the described device. Members are
// destroyed in reverse order, so the tokens go first, then the list the callbacks write to, then
// the context, and last the base class with the device that the context was built on.
class Context : public DescribedDevice
{
protected:
    void SetUp() override
    {
        // Must come first: the device, app space and metadata handed to the context below are
        // taken from the base fixture once it has started.
        start();
        context
            = std::make_unique<vov::kdp::KdpContext>(*device, appSpace, metadata, vov::KdpDevice::ChangeBroadcaster());
    }

    // A member subscriber that writes down what it hears under its name.
    vov::kdp::Context::Device::AppspaceMemberCallback memberSubscriber(std::string name)
    {
        // The name is captured by value because the callback outlives this call; the fixture is
        // captured by pointer and outlives the tokens it keeps. A change of element 2 of "phantom"
        // reads "A phantom [2] 0 -> 1", and a member without indices would show empty brackets.
        return [this, name](vov::kdp::Context& owner, const Record::AppspaceMemberChanged& change)
        {
            EXPECT_EQ(&owner, context.get());
            heard.push_back(fmt::format("{} {} [{}] {} -> {}", name, change.member, fmt::join(change.indices, ","),
                text(change.oldValue), text(change.newValue)));
        };
    }

    vov::kdp::Context::Device::ChannelControlCallback controlSubscriber(std::string name)
    {
        // A control record names the channel and the control instead of a member and its indices,
        // and just the new value is written, as in "C source 130 phantom-power = 1".
        return [this, name](vov::kdp::Context& owner, const Record::ChannelControlChanged& change)
        {
            EXPECT_EQ(&owner, context.get());
            heard.push_back(
                fmt::format("{} {} {} = {}", name, nameOf(change.channel), change.control, text(change.value)));
        };
    }

    // Asks the context afresh on each call, so it follows a context that a test has replaced. It
    // must not be called once the context has been reset.
    vov::kdp::Context::Device& view() { return context->device(); }

    std::unique_ptr<vov::kdp::KdpContext> context;
    Heard heard;
    std::vector<utils::Subscription> kept;
};

// Element 2 of "phantom" is the phantom-power of source 130, so that change yields a member record
// and a control record. Element 3 belongs to no channel, so the same member subscribers hear it
// while C stays silent.
TEST_F(Context, MemberSubscribersHearEveryElementAndControlSubscribersOnlyTheirOwn)
{
    kept.push_back(view().subscribeToAppspaceMember("phantom", memberSubscriber("A")));
    kept.push_back(view().subscribeToAppspaceMember("phantom", memberSubscriber("B")));
    kept.push_back(view().subscribeToChannelControl("phantom-power", controlSubscriber("C")));

    ASSERT_TRUE(appSpace->set<std::uint8_t>("phantom", 1, { 2 }));
    EXPECT_EQ(heard, (Heard { "A phantom [2] 0 -> 1", "B phantom [2] 0 -> 1", "C source 130 phantom-power = 1" }));

    heard.clear();
    ASSERT_TRUE(appSpace->set<std::uint8_t>("phantom", 1, { 3 }));
    EXPECT_EQ(heard, (Heard { "A phantom [3] 0 -> 1", "B phantom [3] 0 -> 1" }));
}

// Subscribers are present for another member and for other controls, so silence here shows that
// changes are matched by name and not merely that nobody was registered.
TEST_F(Context, ChangesNobodyListensForCallNothing)
{
    kept.push_back(view().subscribeToAppspaceMember("phantom", memberSubscriber("A")));
    kept.push_back(view().subscribeToChannelControl("phantom-power", controlSubscriber("C")));
    kept.push_back(view().subscribeToChannelControl("mute", controlSubscriber("M")));

    // A member no control uses, and a control nobody subscribed to.
    ASSERT_TRUE(appSpace->set<std::uint8_t>("other", 4));
    ASSERT_TRUE(appSpace->set<std::uint8_t>("pad", 1, { 0 }));
    EXPECT_TRUE(heard.empty());
}

// One element serves the control of two channels. The expected order goes channel by channel, and
// within a channel subscriber by subscriber: source 128 to S and T, then destination 128 to S and
// T, giving four lines from a single change.
TEST_F(Context, ChannelsSharingAFieldHearOneRecordEachSourceFirst)
{
    kept.push_back(view().subscribeToChannelControl("shared", controlSubscriber("S")));
    kept.push_back(view().subscribeToChannelControl("shared", controlSubscriber("T")));

    ASSERT_TRUE(appSpace->set<std::uint8_t>("shared", 9, { 0 }));
    EXPECT_EQ(heard,
        (Heard { "S source 128 shared = 9", "T source 128 shared = 9", "S destination 128 shared = 9",
            "T destination 128 shared = 9" }));
}

TEST_F(Context, AChangeOfAnElementWithSeveralIndicesIsNoControlsChange)
{
    kept.push_back(view().subscribeToAppspaceMember("matrix", memberSubscriber("A")));
    kept.push_back(view().subscribeToChannelControl("corner", controlSubscriber("C")));

    // "corner" is element 1 of "matrix": neither the first nor the last of two indices makes it.
    ASSERT_TRUE(appSpace->set<std::uint8_t>("matrix", 5, { 0, 1 }));
    ASSERT_TRUE(appSpace->set<std::uint8_t>("matrix", 6, { 1, 0 }));
    // The member subscriber still hears both changes, with the complete index list joined by a
    // comma; the control subscriber C adds no line.
    EXPECT_EQ(heard, (Heard { "A matrix [0,1] 0 -> 5", "A matrix [1,0] 0 -> 6" }));
}

TEST_F(Context, ClockSourceSubscribersAreCalledInTheOrderTheyCame)
{
    // With no subscriber registered, the call has to pass without effect. The same call further
    // down then shows that the subscriptions are what make the difference.
    context->onClockSourceChanged();
    EXPECT_TRUE(heard.empty());

    for (const auto* name : { "first", "second" })
        kept.push_back(
            view().subscribeToClockSource([this, name](vov::kdp::Context& owner, const Record::ClockSourceChanged&)
                { heard.push_back(fmt::format("{} {}", name, &owner == context.get())); }));
    context->onClockSourceChanged();
    EXPECT_EQ(heard, (Heard { "first true", "second true" }));
}

// The lists are compared including their order: ascending ids, with sources ahead of destinations,
// as "shared" shows. A control name that no channel has gives an empty list, not an error.
TEST_F(Context, FindsTheChannelsOfAControl)
{
    struct Case
    {
        const char* control;
        std::vector<vov::SourceOrDestinationId> channels;
    };
    const Case cases[] = {
        { "nothing", {} },
        { "mute", { destination(128), destination(129) } },
        // Analogue 1 and 2 have it from their stereo pair; Odd 1 is not a channel of the device.
        { "link", { source(128), source(129) } },
        { "phantom-power", { source(128), source(129), source(130) } },
        { "shared", { source(128), destination(128) } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.control);
        EXPECT_EQ(view().getChannelsWhichHaveControl(c.control), c.channels);
    }
}

TEST_F(Context, FindsTheFieldOfAChannelsControl)
{
    // Source 130 is the third input, counting from 128, and its phantom-power is element 2 of the
    // member.
    EXPECT_EQ(view().getAppSpaceFieldForChannelControl(source(130), "phantom-power"),
        (kdp::metadata::AppSpaceField { "phantom", 2 }));
    // Source 129 gets "link" from its stereo pair, so the index is that of the pair, 0, and not
    // the channel's own offset of 1.
    EXPECT_EQ(
        view().getAppSpaceFieldForChannelControl(source(129), "link"), (kdp::metadata::AppSpaceField { "link", 0 }));

    struct Case
    {
        vov::SourceOrDestinationId channel;
        const char* control;
    };
    // Three different reasons for failing, one kind of error: a caller cannot tell an unknown
    // channel from a known one that lacks the control. The message starts with the name of the
    // control asked for.
    const Case failures[] = {
        { destination(128), "phantom-power" }, // only inputs have it
        { destination(130), "mute" }, // a channel without controls
        { source(999), "pad" }, // no such channel
    };
    for (const auto& c : failures)
    {
        SCOPED_TRACE(nameOf(c.channel));
        const auto field = view().getAppSpaceFieldForChannelControl(c.channel, c.control);
        ASSERT_FALSE(field);
        EXPECT_TRUE(field.error().is<vov::ControlNotSupportedOnChannel>());
        EXPECT_EQ(field.error().what(), std::string(c.control) + " control not supported on given channel");
    }
}

TEST_F(Context, ServesTheDescribedChannelsLinksAndMixes)
{
    std::vector<std::string> sourceNames;
    for (const auto& channel : view().getSources())
        sourceNames.push_back(channel.getName());
    EXPECT_EQ(sourceNames,
        (std::vector<std::string> {
            "Analogue 1", "Analogue 2", "Analogue 3", "Mixer 1", "Mixer 2", "Mixer 3", "Mixer 4" }));
    EXPECT_EQ(view().getDestinations().size(), 3u);
    // Asserted, not merely expected, because the next line indexes the list and an empty one would
    // be read out of bounds. The output links below are guarded in the same way.
    ASSERT_EQ(view().getInputLinks().size(), 1u);
    EXPECT_EQ(view().getInputLinks()[0].getLinkedId(), vov::SourceId(129));
    ASSERT_EQ(view().getOutputLinks().size(), 1u);
    EXPECT_EQ(view().getOutputLinks()[0].getName(), "Line 1 - 2");

    EXPECT_EQ(view().getMixes(),
        (std::vector<vov::Mix> { { vov::MixId(768), "Mix A", vov::SourceId(768), vov::SourceId(769) },
            { vov::MixId(770), "Mix B", vov::SourceId(770), vov::SourceId(771) } }));
    // The indices are positions among the mixer sources. Mix B is made of sources 770 and 771,
    // which lie 2 and 3 past the first mixer source 768, hence { 2, 3 }.
    EXPECT_EQ(view().getMixIndexMap(),
        (vov::kdp::metadata::MixIndexMap { { vov::MixId(768), { 0, 1 } }, { vov::MixId(770), { 2, 3 } } }));

    EXPECT_EQ(view().metadata().asJson(), metadata.asJson());
    // The app space is compared by address: the view must hand out the very object the tests write
    // to, while the metadata above need only have equal content.
    EXPECT_EQ(&view().appSpace(), appSpace.get());
}

TEST_F(Context, ReachesTheTransportDevice)
{
    EXPECT_EQ(view().getProductId(), device->getProductId());

    std::vector<std::string> names;
    for (const auto& segment : view().getFirmwareSegments())
        names.push_back(segment.name);
    EXPECT_EQ(names, (std::vector<std::string> { "App_Upgrade", "App_Settings", "App_Env", "App_Gold" }));

    const std::vector<std::byte> image { std::byte { 1 }, std::byte { 2 }, std::byte { 3 } };
    ASSERT_TRUE(view().updateFirmwareSegment({ "App_Settings" }, image));
    const auto downloaded = view().downloadFirmwareSegment({ "App_Settings" });
    ASSERT_TRUE(downloaded);
    // The download may be longer than the three bytes written, so only its beginning is compared.
    // This check also keeps std::equal, which is given no end for the second range, from reading
    // past a shorter one.
    ASSERT_GE(downloaded->size(), image.size());
    EXPECT_TRUE(std::equal(image.begin(), image.end(), downloaded->begin()));

    // The segment facade's errors come through unchanged.
    const auto missing = view().downloadFirmwareSegment({ "ESP32" });
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().what(), std::string("invalid segment index"));
    EXPECT_EQ(view().updateFirmwareSegment({ "ESP32" }, image).error().what(), std::string("invalid segment index"));
}

// A second listener, registered directly with the app space, hears the same change. Its one call
// proves that the change was reported, so the empty list is due to the context being gone.
TEST_F(Context, AfterDestructionAChangeReachesNoSubscriber)
{
    kept.push_back(view().subscribeToAppspaceMember("phantom", memberSubscriber("A")));
    kept.push_back(view().subscribeToChannelControl("phantom-power", controlSubscriber("C")));
    appspacetest::RecordingListener other;
    appSpace->addListener(other);
    context.reset();

    ASSERT_TRUE(appSpace->set<std::uint8_t>("phantom", 1, { 0 }));
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(other.calls.size(), 1u);
    // The listener is a local of this test while the app space belongs to the fixture, so it has
    // to be taken off before it goes out of scope.
    appSpace->removeListener(other);
}

// Behaviours report through the context's listener; observers hear it after the device task.
TEST_F(Context, ReportsThroughItsListenerReachTheDevicesListenersAfterTheTask)
{
    // Writes down the source and the new state, so phantom power switched on at source 129 reads
    // "129 true".
    class PhantomListener : public vov::DeviceListener
    {
    public:
        void onPhantomPowerChanged(vov::SourceId source, bool on) override
        {
            heard.push_back(fmt::format("{} {}", source.value(), on));
        }
        Heard heard;
    };

    auto owner = std::make_shared<testdevice::TestDevice>();
    PhantomListener observer;
    owner->addListener(observer);
    // The new context is complete before the assignment destroys the old one. Subscriptions have
    // to be made after this line, since those of the old context do not carry over. Its
    // broadcaster is tied to the owner, a different device from the one the context works on.
    context = std::make_unique<vov::kdp::KdpContext>(
        *device, appSpace, metadata, vov::KdpDevice::ChangeBroadcaster(owner.get()));
    const auto* listener = context->listener();
    ASSERT_NE(listener, nullptr);
    // Asking twice gives the same pointer, so obtaining the listener creates nothing new per call.
    EXPECT_EQ(context->listener(), listener);

    kept.push_back(view().subscribeToChannelControl("phantom-power",
        [](vov::kdp::Context& c, const Record::ChannelControlChanged& change)
        {
            c.listener()->onPhantomPowerChanged(
                std::get<vov::SourceId>(change.channel), change.value == kdp::appspace::Value(std::uint8_t(1)));
        }));
    // Returns a copy of what the observer has heard by the end of the task. The copy must be
    // empty, because the report is queued behind the running task; the observer itself is looked
    // at again after the drain.
    const auto changeInDeviceTask = [&]
    {
        EXPECT_TRUE(appSpace->set<std::uint8_t>("phantom", 1, { 1 }));
        return observer.heard;
    };
    const auto heardInTask = owner->getTaskSequencer().push(changeInDeviceTask).get();
    testdevice::drain(owner->getTaskSequencer());

    EXPECT_TRUE(heardInTask.empty());
    EXPECT_EQ(observer.heard, (Heard { "129 true" }));
    // The order matters: the context was given a raw pointer to the owner, and the owner is a
    // local that would otherwise die before the fixture's context does.
    context.reset();
    owner->removeListener(observer);
}

// A behaviour subscribes itself; its notify hears each kind of record.
TEST_F(Context, SubscriptionTemplatesCallTheBehavioursNotify)
{
    // The record type picks the overload. Setting "pad" gives one member record and one control
    // record, both called "pad", and the clock record follows from the direct call.
    struct Behaviour
    {
        void notify(vov::kdp::Context&, const Record::AppspaceMemberChanged& change) { heard.push_back(change.member); }
        void notify(vov::kdp::Context&, const Record::ChannelControlChanged& change)
        {
            heard.push_back(change.control);
        }
        void notify(vov::kdp::Context&, const Record::ClockSourceChanged&) { heard.push_back("clock"); }
        Heard heard;
    };
    Behaviour behaviour;
    kept.push_back(view().subscribeToAppspaceMember(behaviour, "pad"));
    kept.push_back(view().subscribeToChannelControl(behaviour, "pad"));
    kept.push_back(view().subscribeToClockSource(behaviour));

    ASSERT_TRUE(appSpace->set<std::uint8_t>("pad", 1, { 0 }));
    context->onClockSourceChanged();
    EXPECT_EQ(behaviour.heard, (Heard { "pad", "pad", "clock" }));
}

// A strategy that replaces a standard behaviour with its own reassigns the holder: the replaced
// behaviour is destroyed, and a later change must not reach it.
TEST_F(Context, AReplacedBehaviourHearsNoLaterChange)
{
    using Member = vov::kdp::SimpleDevicePropertyBehaviour<std::uint8_t>;
    using Control = vov::kdp::SimpleChannelPropertyBehaviour<vov::SourceId, std::uint8_t>;
    // Builds a reporting callback that ignores its values. The variadic parameters let one
    // callback serve both behaviours, although a channel behaviour reports a channel in addition
    // to the value.
    const auto report
        = [this](std::string name) { return [this, name](vov::DeviceListener*, auto...) { heard.push_back(name); }; };

    auto member = Member::make(*context, "other", report("member"), vov::SaveToFlash::no);
    auto control = Control::make(*context, "pad", report("control"), vov::SaveToFlash::no);
    ASSERT_TRUE(appSpace->set<std::uint8_t>("other", 1));
    ASSERT_TRUE(appSpace->set<std::uint8_t>("pad", 1, { 0 }));
    EXPECT_EQ(heard, (Heard { "member", "control" }));

    // The replacement is made before the assignment destroys the old behaviour, so for a moment
    // both exist. Only the later change tells whether the old subscription has really ended.
    member = Member::make(*context, "other", report("replacing member"), vov::SaveToFlash::no);
    // This replacement consists of two plain functions and reports nothing. The change of "pad"
    // below must therefore leave no line at all; a "control" line would come from the destroyed
    // behaviour.
    control = Control::Holder::fromFunctions([](const vov::kdp::Context&, vov::SourceId) -> vov::Result<std::uint8_t>
        { return 0; },
        [](vov::kdp::Context&, vov::SourceId, std::uint8_t) -> vov::Result<void> { return {}; });
    heard.clear();
    ASSERT_TRUE(appSpace->set<std::uint8_t>("other", 2));
    ASSERT_TRUE(appSpace->set<std::uint8_t>("pad", 2, { 0 }));
    EXPECT_EQ(heard, (Heard { "replacing member" }));
}

// A subscriber may end a later subscription of the same change, or its own; each kind stops the
// callback before its turn and keeps the others in order.
TEST_F(Context, ATokenDroppedDuringAReportStopsItsCallbackBeforeItsTurn)
{
    // The slots exist before anything subscribes, because the callbacks refer to them by index
    // while a report is running.
    std::vector<utils::Subscription> tokens(3);
    const auto subscriber = [&](std::string name, std::size_t drops)
    {
        return [&, name, drops](vov::kdp::Context&, const auto&)
        {
            // Written down before the token is dropped: the reset may end the very subscription
            // that holds this lambda, and its captured name with it.
            heard.push_back(name);
            tokens[drops].reset();
        };
    };
    // In the first report "first" drops the third token, so "third" never gets its turn, and
    // "second" drops its own. The second report finds just "first", whose reset of an already
    // empty token does nothing. That gives first, second, first.
    tokens[0] = view().subscribeToClockSource(subscriber("first", 2));
    tokens[1] = view().subscribeToClockSource(subscriber("second", 1));
    tokens[2] = view().subscribeToClockSource(subscriber("third", 0));
    context->onClockSourceChanged();
    context->onClockSourceChanged();
    EXPECT_EQ(heard, (Heard { "first", "second", "first" }));

    heard.clear();
    // Assigning to slot 0 also ends the clock subscription still held there. The member callback
    // then drops the control's token on the first change of "other", so the change of "pad" is
    // heard by nobody and the second change of "other" adds the other "member".
    tokens[0] = view().subscribeToAppspaceMember("other", subscriber("member", 1));
    tokens[1] = view().subscribeToChannelControl("pad", subscriber("control", 0));
    ASSERT_TRUE(appSpace->set<std::uint8_t>("other", 3));
    ASSERT_TRUE(appSpace->set<std::uint8_t>("pad", 3, { 0 }));
    ASSERT_TRUE(appSpace->set<std::uint8_t>("other", 4));
    EXPECT_EQ(heard, (Heard { "member", "member" }));
}

// A token is not told that its context has gone: it still counts as active, and the reset must
// clear it without reaching into the destroyed context.
TEST_F(Context, ATokenThatOutlivesTheContextUndoesNothing)
{
    auto token = view().subscribeToAppspaceMember("other", memberSubscriber("A"));
    context.reset();
    EXPECT_TRUE(token.isActive());
    token.reset();
    EXPECT_FALSE(token.isActive());
}

} // namespace

} // namespace kdpContextTests
