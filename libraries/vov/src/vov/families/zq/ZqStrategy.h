#pragma once

// The zq family: devices that publish everything about themselves in their description, with a
// simple input mixer of a level, a mute and a pan per input, kept in three app-space arrays
// shared by every mix the description lists. The rest is the tolvane family's composite without
// clocks, links, standalone mode or monitor groups.
//
// The behaviours keep no state: every get reads the app space and every set writes it. Owned by
// the device's task sequencer thread.

#include "vov/Identifiers.h"
#include "vov/PanPosition.h"
#include "vov/Result.h"
#include "vov/behaviours/Context.h"
#include "vov/device/KdpDevice.h"

#include "kdp/appspace/Member.h"
#include "utils/Level.h"

#include <cstddef>
#include <functional>
#include <memory>

namespace Pal
{
class Device;
}

namespace kdp
{
class AppSpace;
}

namespace vov
{
class CompositeBehaviourStrategy;
}

namespace vov::kdp::zq
{

// Reads the description from the device; whatever that or building a behaviour throws leaves
// no strategy. The device must outlive the strategy.
std::unique_ptr<CompositeBehaviourStrategy> makeZqDeviceStrategy(
    Pal::Device& device, KdpDevice::ChangeBroadcaster broadcaster);

// A mix the device lists; the identifier selects no element of the mixer arrays.
Result<void> checkMixId(const Context& context, MixId mix);
// The input's position among the device's sources, which is its element in the mixer arrays.
Result<std::size_t> getChannelIndex(const Context& context, SourceId source);

using PanValueRange = ::kdp::appspace::ValueRange;
Result<PanValueRange> getValueRangeOfMember(const ::kdp::appspace::Member& member);
// The range of "inputPans".
Result<PanValueRange> getPanValueRange(const ::kdp::AppSpace& appSpace);

// A position is held to -1 to +1 and its value to the range: nothing written can wrap.
std::function<long long(float position)> panPositionToPanValue(PanValueRange range);
// A value outside the range fails rather than give a position outside -1 to +1.
std::function<Result<PanPosition>(long long value)> panValueToPanPosition(PanValueRange range);

// Levels are kept in whole decibels: above 0 dB is held at 0 dB, and a level that is not a
// number is silence (-128 dB).
class MixerInputLevel
{
public:
    Result<void> set(Context& context, MixId mix, SourceId source, const utils::Level& level);
    Result<utils::Level> get(const Context& context, MixId mix, SourceId source) const;
};

class MixerInputMute
{
public:
    Result<void> set(Context& context, MixId mix, SourceId source, bool muted);
    Result<bool> get(const Context& context, MixId mix, SourceId source) const;
};

class MixerInputPan
{
public:
    Result<void> set(Context& context, MixId mix, SourceId source, PanPosition position);
    Result<PanPosition> get(const Context& context, MixId mix, SourceId source) const;
};

// Erases the device's settings segment, and nothing more. The device must outlive it.
class RestoreFactoryDefaultsForZqDevices
{
public:
    explicit RestoreFactoryDefaultsForZqDevices(Pal::Device& device);

    Result<void> set(Context& context);

private:
    std::reference_wrapper<Pal::Device> device;
};

} // namespace vov::kdp::zq
