#pragma once

// The input controls that the fourth-generation strategy serves itself: preamp gain and its
// range, Peakward, and which inputs take a TRS jack. Each per-input control is one element of an
// app-space member, named by the input's control in the device's description.
//
// Owned by the strategy; runs on the device's task sequencer thread.

#include "vov/Channel.h"
#include "vov/Identifiers.h"
#include "vov/InputControls.h"
#include "vov/Result.h"
#include "vov/behaviours/BehaviourHolders.h"
#include "vov/behaviours/Context.h"
#include "vov/families/tamberly4thGen/DeviceSpecification.h"

#include "kdp/appspace/Value.h"
#include "kdp/appspace/ValueConverter.h"
#include "kdp/metadata/MetadataRecords.h"
#include "utils/Level.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace vov
{

namespace inputControls
{
inline constexpr char channelLink[] = "channel-link";
inline constexpr char preampGain[] = "preamp-gain";
inline constexpr char velvane[] = "velvane";
inline constexpr char peakward[] = "peakward";
inline constexpr char instrument[] = "instrument";
inline constexpr char autoGain[] = "auto-gain";
} // namespace inputControls

namespace appSpaceMember::channels
{
inline constexpr char trsPresent[] = "inputTRSPresent";
} // namespace appSpaceMember::channels

namespace tamberly4thGen
{

// Of the Peakward record, only the largest digital gain is used.
struct PeakwardParameters
{
    std::optional<std::int32_t> digitalGainMaxdB;
};

class InputControls
{
public:
    // The input type of a source as the strategy's input-type behaviour reads it.
    using InputTypeReader = std::function<Result<InputType>(SourceId)>;

    // Both must outlive this object.
    InputControls(kdp::Context& context, const DeviceSpecification& specification, InputTypeReader inputType);

    // The instrument range only for an instrument input whose TRS jack is plugged in; every
    // read that fails on the way gives the default range.
    Result<GainRange> getPreampGainRangeForChannel(SourceId source) const;
    // Clamped to the input's range and written as whole decibels.
    Result<void> setPreampGainForChannel(SourceId source, utils::Level level);
    Result<utils::Level> getPreampGainForChannel(SourceId source) const;

    // Switching on restores the mode in use or the remembered one; setting a mode switches on.
    Result<void> setVelvaneForChannel(SourceId source, bool on);
    Result<bool> getVelvaneForChannel(SourceId source) const;
    Result<void> setVelvaneModeForChannel(SourceId source, VelvaneMode mode);
    Result<VelvaneMode> getVelvaneModeForChannel(SourceId source) const;

    Result<void> setPeakwardEnabledForChannel(SourceId source, bool enabled);
    Result<bool> getPeakwardEnabledForChannel(SourceId source) const;
    Result<utils::Level> getPeakwardAttenuation() const;

    // The inputs for which line or instrument can be chosen, in the context's order: each
    // holds one element of "inputTRSPresent", from the description's offset on.
    std::vector<Channel<SourceId>> getTrsSources() const;
    std::optional<int> trsDetectIndexOffset() const;
    std::optional<int> toTrsDetectIndex(SourceId source) const;
    std::optional<SourceId> fromTrsDetectIndex(int index) const;

private:
    Result<::kdp::metadata::AppSpaceField> fieldOf(const char* control, SourceId source) const;

    kdp::Context& context;
    const DeviceSpecification& specification;
    InputTypeReader inputType;
};

bool hasInputTypeAvailable(const kdp::Context& context, InputType type, SourceId source);

} // namespace tamberly4thGen

namespace kdp
{

// The input types the device lets the user choose between on an input: line and instrument
// where it has the instrument switch; otherwise line alone on a Quarn's and microphone alone on a
// Pimo's analogue inputs; nothing elsewhere. Never fails.
struct Tamberly4thGenAvailableInputTypes
{
    Result<std::vector<InputType>> get(const Context& context, SourceId source) const;
};

} // namespace kdp

} // namespace vov

namespace kdp::appspace
{

template <>
struct ValueConverter<vov::tamberly4thGen::PeakwardParameters>
{
    static vov::tamberly4thGen::PeakwardParameters fromValue(const Value& value);
};

} // namespace kdp::appspace
