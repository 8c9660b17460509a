#include "vov/conversions/DeviceValueConversions.h"

#include "vov/Exception.h"
#include "vov/NamedValue.h"
#include "vov/Result.h"

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>

namespace kdp::appspace
{

namespace
{

// Each table is in the order in which a read looks for the keys: the first key present wins.
constexpr std::array<vov::NamedValue<vov::LedBrightness>, 3> ledBrightnessKeys { {
    { vov::LedBrightness::high, "eBrightness_High" },
    { vov::LedBrightness::medium, "eBrightness_Medium" },
    { vov::LedBrightness::low, "eBrightness_Low" },
} };

constexpr std::array<vov::NamedValue<vov::StreamingMode>, 3> streamingModeKeys { {
    { vov::StreamingMode::off, "eStreamVidDisabled" },
    { vov::StreamingMode::videoCall, "eVideoCallMode" },
    { vov::StreamingMode::streaming, "eStreamingMode" },
} };

constexpr std::array<vov::NamedValue<vov::FirmwareUpdateStates>, 4> updateStateKeys { {
    { vov::FirmwareUpdateStates::nextBlock, "eNextblock" },
    { vov::FirmwareUpdateStates::finish, "eFinish" },
    { vov::FirmwareUpdateStates::error, "eError" },
    { vov::FirmwareUpdateStates::clear, "eClear" },
} };

template <typename E, std::size_t size>
E fromFirstKeyPresent(const std::array<vov::NamedValue<E>, size>& table, const Value& value, E fallback)
{
    const auto keys = ValueConverter<EnumKeys>::fromValue(value);
    for (const auto& entry : table)
        if (keys.contains(EnumKey(entry.name)))
            return entry.value;
    return fallback;
}

template <typename E, std::size_t size>
Value toKey(const std::array<vov::NamedValue<E>, size>& table, E value)
{
    return EnumKey(findName(table, value).value_or(std::string_view {}));
}

// The device's number for each input type.
constexpr std::array<std::pair<vov::InputType, std::int32_t>, 3> inputTypeNumbers { {
    { vov::InputType::line, 1 },
    { vov::InputType::instrument, 2 },
    { vov::InputType::microphone, 0 },
} };

constexpr std::array<std::pair<vov::VelvaneMode, std::int32_t>, 2> velvaneModeNumbers { {
    { vov::VelvaneMode::presence, 1 },
    { vov::VelvaneMode::presenceAndDrive, 2 },
} };

template <typename E, std::size_t size>
std::optional<E> enumeratorOf(const std::array<std::pair<E, std::int32_t>, size>& table, std::int32_t number)
{
    for (const auto& [enumerator, stored] : table)
        if (stored == number)
            return enumerator;
    return std::nullopt;
}

template <typename E, std::size_t size>
std::int32_t numberOf(const std::array<std::pair<E, std::int32_t>, size>& table, E enumerator)
{
    for (const auto& [candidate, stored] : table)
        if (candidate == enumerator)
            return stored;
    return 0;
}

// The reason as the formatting library writes a variant: "variant(" reason ")".
std::string describe(const ConversionError& error)
{
    const auto reason = std::visit(
        [](const auto& e) -> std::string
        {
            if constexpr (std::is_same_v<std::decay_t<decltype(e)>, FieldNotFound>)
                return fmt::format("{}", e);
            else
                return "value is not of the expected type";
        },
        error);
    return "variant(" + reason + ")";
}

constexpr std::array<const char*, 3> audioConfigFields {
    "dualAdatModeEnabled",
    "adat2OpticalSpdifInputEnabled",
    "adat2OpticalSpdifOutputEnabled",
};

} // namespace

vov::LedBrightness ValueConverter<vov::LedBrightness>::fromValue(const Value& value)
{
    return fromFirstKeyPresent(ledBrightnessKeys, value, vov::LedBrightness::high);
}

Value ValueConverter<vov::LedBrightness>::toValue(vov::LedBrightness brightness)
{
    return toKey(ledBrightnessKeys, brightness);
}

vov::StreamingMode ValueConverter<vov::StreamingMode>::fromValue(const Value& value)
{
    return fromFirstKeyPresent(streamingModeKeys, value, vov::StreamingMode::off);
}

Value ValueConverter<vov::StreamingMode>::toValue(vov::StreamingMode mode)
{
    return toKey(streamingModeKeys, mode);
}

utils::expected<vov::InputType, utils::Error> ValueConverter<utils::expected<vov::InputType, utils::Error>>::fromValue(
    const Value& value)
{
    const auto number = value.to<std::int32_t>();
    if (! number)
        return vov::result::error("expected an int, got: {}", value.typeName());
    if (const auto type = enumeratorOf(inputTypeNumbers, *number))
        return *type;
    return vov::result::error("unexpected value for input type: {}", *number);
}

Value ValueConverter<vov::InputType>::toValue(vov::InputType type)
{
    return numberOf(inputTypeNumbers, type);
}

std::optional<vov::VelvaneMode> ValueConverter<std::optional<vov::VelvaneMode>>::fromValue(const Value& value)
{
    const auto number = value.to<std::int32_t>();
    return number ? enumeratorOf(velvaneModeNumbers, *number) : std::nullopt;
}

Value ValueConverter<std::optional<vov::VelvaneMode>>::toValue(const std::optional<vov::VelvaneMode>& mode)
{
    return mode ? numberOf(velvaneModeNumbers, *mode) : std::int32_t(0);
}

Value ValueConverter<vov::PreampControlToggle>::toValue(vov::PreampControlToggle toggle)
{
    return std::int32_t(toggle == vov::PreampControlToggle::on ? 2 : 3);
}

template <>
vov::PreampControlToggle convert<vov::PreampControlToggle>(const Value& value)
{
    const auto number = value.to<std::int32_t>();
    const bool isOn = number && (*number == 1 || *number == 2);
    return isOn ? vov::PreampControlToggle::on : vov::PreampControlToggle::off;
}

utils::expected<vov::HardwareRevision, utils::Error>
ValueConverter<utils::expected<vov::HardwareRevision, utils::Error>>::fromValue(const Value& value)
{
    const auto number = value.to<std::uint32_t>();
    if (! number)
        return vov::result::error("failed to read hardware revision: {}", describe(number.error()));
    if (*number == 0xFFFFFFFFu)
        return vov::result::error<vov::HardwareRevisionNotSpecified>();
    return vov::HardwareRevision { static_cast<std::int32_t>(*number) };
}

utils::expected<vov::XmosToolsVersion, utils::Error>
ValueConverter<utils::expected<vov::XmosToolsVersion, utils::Error>>::fromValue(const Value& value)
{
    const auto number = value.to<std::int32_t>();
    if (! number)
        return vov::result::error("failed to read XMOS Tools version: {}", describe(number.error()));
    return vov::XmosToolsVersion { static_cast<std::uint32_t>(*number) };
}

vov::AudioConfig ValueConverter<vov::AudioConfig>::fromValue(const Value& value)
{
    std::array<bool, 3> flags {};
    if (const auto* object = std::get_if<ObjectValue>(&value.variant()))
    {
        // All three or none: a record that lacks one is not trusted for the other two.
        for (const auto* name : audioConfigFields)
            if (! object->field(name))
                return vov::AudioConfig { false, false, false };
        for (std::size_t i = 0; i < flags.size(); ++i)
            flags[i] = value.field<bool>(audioConfigFields[i]).value_or(false);
    }
    else if (const auto bits = value.to<std::uint64_t>())
    {
        for (std::size_t i = 0; i < flags.size(); ++i)
            flags[i] = ((*bits >> i) & 1u) != 0;
    }
    return vov::AudioConfig { flags[0], flags[1], flags[2] };
}

template <>
utils::Result<Value> serialise<vov::AudioConfig>(const vov::AudioConfig& config, const Type& type)
{
    const std::array<bool, 3> flags {
        config.dualAdatModeEnabled,
        config.adat2OpticalSpdifInputEnabled,
        config.adat2OpticalSpdifOutputEnabled,
    };
    if (std::holds_alternative<NamedBitSet>(type.variant()))
    {
        ObjectValue object;
        for (std::size_t i = 0; i < flags.size(); ++i)
            addField(object, audioConfigFields[i], flags[i]);
        return Value(std::move(object));
    }
    std::int32_t bits = 0;
    for (std::size_t i = 0; i < flags.size(); ++i)
        bits |= flags[i] ? std::int32_t(1) << i : 0;
    return Value(bits);
}

vov::PhantomPowerBank ValueConverter<vov::PhantomPowerBank>::fromValue(const Value& value)
{
    return { value.field<bool>("bank1").value_or(false), value.field<bool>("bank2").value_or(false) };
}

Value ValueConverter<vov::PhantomPowerBank>::toValue(const vov::PhantomPowerBank& banks)
{
    return ObjectValue { { "bank1", banks.bank1 }, { "bank2", banks.bank2 } };
}

vov::kdp::OutputGroupEntry ValueConverter<vov::kdp::OutputGroupEntry>::fromValue(const Value& value)
{
    vov::kdp::OutputGroupEntry entry;
    entry.map = value.field<std::uint16_t>("map").value_or(0);
    entry.sources = value.field<std::vector<int>>("sources").value_or(std::vector<int> {});
    entry.trims = value.field<std::vector<utils::Level>>("trims").value_or(std::vector<utils::Level> {});
    return entry;
}

Value ValueConverter<vov::kdp::OutputGroupEntry>::toValue(const vov::kdp::OutputGroupEntry& entry)
{
    return ObjectValue {
        { "map", entry.map },
        { "sources", ValueConverter<std::vector<int>>::toValue(entry.sources) },
        { "trims", ValueConverter<std::vector<utils::Level>>::toValue(entry.trims) },
    };
}

vov::EspSpace ValueConverter<vov::EspSpace>::fromValue(const Value& value)
{
    vov::EspSpace espSpace;
    const auto firmwareVersion = value.field<Value>("firmwareVersion");
    if (! firmwareVersion)
        return espSpace;
    const auto part = [&](const char* name) { return firmwareVersion->field<int>(name).value_or(0); };
    espSpace.firmwareVersion.version = { part("major"), part("minor"), part("patch"), part("build") };
    espSpace.ipcProtocolVersion = value.field<std::int64_t>("ipcProtocolVersion").value_or(0);
    espSpace.espIsDead = value.field<bool>("ESPIsDead").value_or(false);
    if (const auto state = value.field<Value>("DFU_NOTIFY"))
        espSpace.updateState = fromFirstKeyPresent(updateStateKeys, *state, vov::FirmwareUpdateStates::clear);
    if (const auto encryption = value.field<Value>("encryption"))
        espSpace.encryption
            = ValueConverter<EnumKeys>::fromValue(*encryption).contains(EnumKey("ESP_FLASH_ENC_MODE_RELEASE"));
    if (const auto block = value.field<std::uint64_t>("blockId"))
        espSpace.blockId = *block;
    if (const auto retries = value.field<std::uint64_t>("retryCountTotal"))
        espSpace.retryCountTotal = *retries;
    if (const auto reason = value.field<EnumKey>("reasonForFail"))
        espSpace.reasonForFail = reason->text();
    return espSpace;
}

Value ValueConverter<vov::FirmwareUpdateStates>::toValue(const vov::FirmwareUpdateStates& state)
{
    return ObjectValue { { "DFU_NOTIFY", toKey(updateStateKeys, state) } };
}

vov::BootAndJTagMode ValueConverter<vov::BootAndJTagMode>::fromValue(const Value& value)
{
    if (std::holds_alternative<ObjectValue>(value))
        return { value.field<bool>("isFirmwareEncrypted").value_or(false) };
    const auto number = value.to<std::uint64_t>();
    return { number && (*number & 0x80u) != 0 };
}

} // namespace kdp::appspace
