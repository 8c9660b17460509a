#pragma once

// What a device behaviour may touch of its device: the transport's identity, firmware segments
// and meters, the description's channels, links, mixes and channel controls, the app space, the
// listener through which it reports changes, and subscriptions to app-space members, channel
// controls and the clock source.
//
// Owned by the device's task sequencer thread: built before any device operation can reach it,
// then called only there. Subscriber callbacks run inside the app space's change report.

#include "vov/Channel.h"
#include "vov/DeviceListener.h"
#include "vov/Firmware.h"
#include "vov/Identifiers.h"
#include "vov/Routing.h"
#include "vov/description/DeviceFacts.h"

#include "kdp/appspace/Value.h"
#include "kdp/metadata/Metadata.h"
#include "kdp/metadata/MetadataRecords.h"
#include "utils/Error.h"
#include "utils/Level.h"
#include "utils/Subscription.h"

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kdp
{
class AppSpace;
}

namespace vov::kdp
{

class Context
{
public:
    class Device;

    virtual ~Context() = default;

    virtual Device& device() = 0;
    virtual const Device& device() const = 0;
    // Never null, and the same object for the context's whole life.
    virtual DeviceListener* listener() = 0;
    // The context never detects a clock-source change itself: its strategy tells it.
    virtual void onClockSourceChanged() = 0;
};

class Context::Device
{
public:
    // One changed element of an app-space member, with its indices as the app space gave them.
    struct AppspaceMemberChanged
    {
        std::string member;
        std::vector<int> indices;
        ::kdp::appspace::Value newValue;
        ::kdp::appspace::Value oldValue;

        // The old and the new value as T, the old first; for types whose conversion cannot fail.
        template <typename T>
        std::pair<T, T> values() const
        {
            return { ::kdp::appspace::ValueConverter<T>::fromValue(oldValue),
                ::kdp::appspace::ValueConverter<T>::fromValue(newValue) };
        }
    };

    // The control of one channel changed; the previous value is not carried.
    struct ChannelControlChanged
    {
        SourceOrDestinationId channel;
        std::string control;
        ::kdp::appspace::Value value;
    };

    struct ClockSourceChanged
    {
    };

    using AppspaceMemberCallback = std::function<void(Context&, const AppspaceMemberChanged&)>;
    using ChannelControlCallback = std::function<void(Context&, const ChannelControlChanged&)>;
    using ClockSourceCallback = std::function<void(Context&, const ClockSourceChanged&)>;

    using InputLink = ChannelLink<Channel<SourceId>>;
    using OutputLink = ChannelLink<Channel<DestinationId>>;
    using MixIndexMap = metadata::MixIndexMap;

    virtual ~Device() = default;

    virtual ProductId getProductId() const = 0;
    virtual std::vector<FirmwareSegment> getFirmwareSegments() const = 0;
    virtual utils::Result<void> updateFirmwareSegment(
        const FirmwareSegment& segment, const std::vector<std::byte>& image)
        = 0;
    virtual utils::Result<std::vector<std::byte>> downloadFirmwareSegment(const FirmwareSegment& segment) const = 0;

    virtual std::vector<Channel<SourceId>> getSources() const = 0;
    virtual std::vector<Channel<DestinationId>> getDestinations() const = 0;
    virtual std::vector<InputLink> getInputLinks() const = 0;
    virtual std::vector<OutputLink> getOutputLinks() const = 0;
    virtual std::vector<Mix> getMixes() const = 0;
    virtual MixIndexMap getMixIndexMap() const = 0;

    virtual ::kdp::AppSpace& appSpace() = 0;
    virtual const ::kdp::AppSpace& appSpace() const = 0;
    // A copy of the handle: every copy shares one parsed description.
    virtual ::kdp::metadata::Metadata metadata() const = 0;

    // The device's meters, read afresh on every call.
    virtual std::vector<utils::Level> getLevels() const = 0;

    // Fails with ControlNotSupportedOnChannel when the channel has no such control.
    virtual utils::Result<::kdp::metadata::AppSpaceField> getAppSpaceFieldForChannelControl(
        SourceOrDestinationId channel, const std::string& control) const = 0;
    // Sources before destinations, each kind in identifier order.
    virtual std::vector<SourceOrDestinationId> getChannelsWhichHaveControl(const std::string& control) const = 0;

    // Each subscription lasts until its token goes (or the context, whichever is first); each name
    // keeps its callbacks in the order they came, and every callback of a member hears every
    // change of that member. A token dropped while its callback's change is being reported stops
    // the callback before its turn.
    [[nodiscard]] virtual utils::Subscription subscribeToAppspaceMember(
        const std::string& member, AppspaceMemberCallback callback)
        = 0;
    [[nodiscard]] virtual utils::Subscription subscribeToClockSource(ClockSourceCallback callback) = 0;
    [[nodiscard]] virtual utils::Subscription subscribeToChannelControl(
        const std::string& control, ChannelControlCallback callback)
        = 0;

    // The behaviour's notify is called with each record. The callback holds the behaviour by
    // reference, so the behaviour keeps the token as a member: a holder reassigned to another
    // behaviour then takes the old one's subscriptions with it.
    template <typename Behaviour>
    requires requires(Behaviour& b, Context& c, const AppspaceMemberChanged& r) { b.notify(c, r); }
    [[nodiscard]] utils::Subscription subscribeToAppspaceMember(Behaviour& behaviour, const std::string& member)
    {
        return subscribeToAppspaceMember(member,
            [&behaviour](Context& context, const AppspaceMemberChanged& change) { behaviour.notify(context, change); });
    }

    template <typename Behaviour>
    requires requires(Behaviour& b, Context& c, const ChannelControlChanged& r) { b.notify(c, r); }
    [[nodiscard]] utils::Subscription subscribeToChannelControl(Behaviour& behaviour, const std::string& control)
    {
        return subscribeToChannelControl(control,
            [&behaviour](Context& context, const ChannelControlChanged& change) { behaviour.notify(context, change); });
    }

    template <typename Behaviour>
    requires requires(Behaviour& b, Context& c, const ClockSourceChanged& r) { b.notify(c, r); }
    [[nodiscard]] utils::Subscription subscribeToClockSource(Behaviour& behaviour)
    {
        return subscribeToClockSource(
            [&behaviour](Context& context, const ClockSourceChanged& change) { behaviour.notify(context, change); });
    }
};

} // namespace vov::kdp
