#pragma once

// How the device keeps the device layer's values in its app space: enumerator keys tried in a
// fixed order with a fallback, small integers in an order of their own, flags packed into a
// number or spread over a struct, and whole decibels. Reads of the identity members carry
// their failure inside the value, so that a device that states no revision still reads.

#include "vov/DeviceModes.h"
#include "vov/Firmware.h"
#include "vov/InputControls.h"
#include "vov/PhantomPower.h"
#include "vov/conversions/OutputGroupEntry.h"
#include "vov/conversions/PreampControlToggle.h"
#include "vov/firmware/EspSpace.h"

#include "kdp/appspace/Type.h"
#include "kdp/appspace/Value.h"
#include "kdp/appspace/ValueConverter.h"
#include "utils/Error.h"

#include <optional>

namespace kdp::appspace
{

template <>
struct ValueConverter<vov::LedBrightness>
{
    // "eBrightness_High", "eBrightness_Medium", "eBrightness_Low" in that order; none is high.
    static vov::LedBrightness fromValue(const Value& value);
    static Value toValue(vov::LedBrightness brightness);
};

template <>
struct ValueConverter<vov::StreamingMode>
{
    // "eStreamVidDisabled", "eVideoCallMode", "eStreamingMode" in that order; none is off.
    static vov::StreamingMode fromValue(const Value& value);
    static Value toValue(vov::StreamingMode mode);
};

// Stored as 1 line, 2 instrument, 0 the third type.
template <>
struct ValueConverter<utils::expected<vov::InputType, utils::Error>>
{
    static utils::expected<vov::InputType, utils::Error> fromValue(const Value& value);
};

template <>
struct ValueConverter<vov::InputType>
{
    static Value toValue(vov::InputType type);
};

// Stored as 0 off, 1 presence, 2 presence and drive; an unknown number reads as off.
template <>
struct ValueConverter<std::optional<vov::VelvaneMode>>
{
    static std::optional<vov::VelvaneMode> fromValue(const Value& value);
    static Value toValue(const std::optional<vov::VelvaneMode>& mode);
};

// The request form of a preamp switch: the host writes 2 to switch on and 3 to switch off; the
// device reports 1 or 2 while on.
template <>
struct ValueConverter<vov::PreampControlToggle>
{
    static Value toValue(vov::PreampControlToggle toggle);
};

template <>
vov::PreampControlToggle convert<vov::PreampControlToggle>(const Value& value);

// 0xFFFFFFFF is a device that states no revision.
template <>
struct ValueConverter<utils::expected<vov::HardwareRevision, utils::Error>>
{
    static utils::expected<vov::HardwareRevision, utils::Error> fromValue(const Value& value);
};

template <>
struct ValueConverter<utils::expected<vov::XmosToolsVersion, utils::Error>>
{
    static utils::expected<vov::XmosToolsVersion, utils::Error> fromValue(const Value& value);
};

// A struct of three flags, or a number whose bits 0, 1 and 2 are the flags.
template <>
struct ValueConverter<vov::AudioConfig>
{
    static vov::AudioConfig fromValue(const Value& value);
};

// The struct form for a named bit set, the packed number for any other member.
template <>
utils::Result<Value> serialise<vov::AudioConfig>(const vov::AudioConfig& config, const Type& type);

// The flags "bank1" and "bank2" of a struct or a named bit set; a missing one is off.
template <>
struct ValueConverter<vov::PhantomPowerBank>
{
    static vov::PhantomPowerBank fromValue(const Value& value);
    static Value toValue(const vov::PhantomPowerBank& banks);
};

template <>
struct ValueConverter<vov::kdp::OutputGroupEntry>
{
    static vov::kdp::OutputGroupEntry fromValue(const Value& value);
    static Value toValue(const vov::kdp::OutputGroupEntry& entry);
};

// A value that is no struct, or a struct without "firmwareVersion", is the record of a
// co-processor that has not started: all zero. Other missing fields read as zero or false.
template <>
struct ValueConverter<vov::EspSpace>
{
    static vov::EspSpace fromValue(const Value& value);
};

// The host's side of the co-processor's request: a struct of the one field "DFU_NOTIFY".
template <>
struct ValueConverter<vov::FirmwareUpdateStates>
{
    static Value toValue(const vov::FirmwareUpdateStates& state);
};

// A struct's "isFirmwareEncrypted", or bit 7 of a plain number; anything else is not encrypted.
template <>
struct ValueConverter<vov::BootAndJTagMode>
{
    static vov::BootAndJTagMode fromValue(const Value& value);
};

} // namespace kdp::appspace
