#pragma once

// What a device is and how it is laid out: its readiness, product name, channel, link and mix
// lists, hardware revision, tool-chain version, sample rate and offered rates.
//
// Owned by the device's task sequencer thread, like the context they run against. The
// multi-processor device state is built in place in its holder: its subscription refers to it.

#include "vov/Channel.h"
#include "vov/DeviceState.h"
#include "vov/Firmware.h"
#include "vov/Result.h"
#include "vov/Routing.h"
#include "vov/behaviours/BehaviourHolders.h"
#include "vov/behaviours/Context.h"
#include "vov/behaviours/PropertyBehaviour.h"

#include "kdp/metadata/Metadata.h"
#include "utils/Hertz.h"
#include "utils/Subscription.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Pal
{
class Device;
}

namespace vov
{

namespace kdp
{

// A device without a co-processor is operational as soon as it is reachable.
class SingleProcessorDeviceStateBehaviour
{
public:
    Result<DeviceState> get(const Context& context) const;
};

// Follows the co-processor's record "espSpace": failed, running once it talks to the audio
// processor, else starting. An unreadable record reads as operational.
class MultiProcessorDeviceStateBehaviour
{
public:
    explicit MultiProcessorDeviceStateBehaviour(Context& context);
    // The subscription holds this object's address: built in place, it never moves.
    MultiProcessorDeviceStateBehaviour(const MultiProcessorDeviceStateBehaviour&) = delete;
    MultiProcessorDeviceStateBehaviour& operator=(const MultiProcessorDeviceStateBehaviour&) = delete;

    Result<DeviceState> get(const Context& context) const;
    // Reports only a change of the derived state, judged from the record's old and new values.
    void notify(Context& context, const Context::Device::AppspaceMemberChanged& change);

private:
    utils::Subscription subscription;
};

// The description's product name, or "?" without one; fixed when made.
ProductNameBehaviour makeProductNameFromMetadataBehaviour(const ::kdp::metadata::Metadata& metadata);
// "compatibility"/"hwRevision"; no default.
HardwareRevisionBehaviour makeDefaultHardwareRevisionBehaviour();
// "compatibility"/"buildTools"; a device without the field was built with tool chain 15 (product
// 0x4E1E) or 14 (every other product).
XmosToolsVersionBehaviour makeDefaultXmosToolsVersionBehaviour(std::uint32_t productId);

class StandardSampleRateBehaviour
{
public:
    // The device must outlive the behaviour.
    explicit StandardSampleRateBehaviour(Pal::Device& device);

    // A rate that does not fit a signed 32-bit number is "invalid sample rate".
    Result<utils::Hertz> get(const Context& context) const;
    // Transport failures are errors.
    Result<void> set(Context& context, utils::Hertz rate);

private:
    Pal::Device& device;
};

class StandardAvailableSampleRatesBehaviour
{
public:
    explicit StandardAvailableSampleRatesBehaviour(::kdp::metadata::Metadata metadata);

    Result<std::vector<utils::Hertz>> get(const Context& context) const;

private:
    ::kdp::metadata::Metadata metadata;
};

} // namespace kdp

// The context device's lists, unchanged; they never fail.
struct StandardGetSources
{
    Result<std::vector<Channel<SourceId>>> get(const kdp::Context& context) const;
};

// In ADAT expansion mode only the headphone outputs are marked available: those of the
// headphone type or with "Headphone" in their name.
struct StandardGetDestinations
{
    Result<std::vector<Channel<DestinationId>>> get(const kdp::Context& context) const;
};

struct StandardGetInputLinks
{
    Result<std::vector<kdp::Context::Device::InputLink>> get(const kdp::Context& context) const;
};

struct StandardGetOutputLinks
{
    Result<std::vector<kdp::Context::Device::OutputLink>> get(const kdp::Context& context) const;
};

struct StandardGetMixes
{
    Result<std::vector<Mix>> get(const kdp::Context& context) const;
};

} // namespace vov
