#include "vov/conversions/MixerChannelParamsConversions.h"

#include "kdp/AppSpace.h"
#include "utils/Variant.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

namespace kdp::appspace
{

namespace
{

constexpr float missingLevelDb = -128.0f;

bool isSignedInteger(const Type& type) noexcept
{
    return std::holds_alternative<Int8>(type.variant()) || std::holds_alternative<Int16>(type.variant())
        || std::holds_alternative<Int32>(type.variant());
}

// The app space stores a number by its low bytes, so a level below an 8-bit field's range would
// come back as a loud one (-200 dB as +56 dB). Held at the field's ends instead: the lowest is
// the mixer's silence.
std::int32_t heldInRangeOf(const Type& type, std::int32_t value) noexcept
{
    if (std::holds_alternative<Int8>(type.variant()))
        return std::clamp<std::int32_t>(
            value, std::numeric_limits<std::int8_t>::min(), std::numeric_limits<std::int8_t>::max());
    if (std::holds_alternative<Int16>(type.variant()))
        return std::clamp<std::int32_t>(
            value, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max());
    return value;
}

// Applied to each field of the member's declared struct in declaration order; produces the
// fields it knows under the type it expects and passes over every other.
class MixerChannelParamsSerialiser
{
public:
    explicit MixerChannelParamsSerialiser(const t4gmixer::ChannelParams& params)
        : params(params)
    {
    }

    void operator()(std::string_view name, const Type& type)
    {
        if (isSignedInteger(type))
        {
            if (name == "levelDb")
                addField(record, std::string(name), heldInRangeOf(type, detail::roundToInt32(params.levelDb)));
            else if (name == "pan")
                addField(record, std::string(name), heldInRangeOf(type, panToStored(params.pan)));
        }
        else if (std::holds_alternative<Bool>(type.variant()))
        {
            if (const auto state = stateNamed(name))
                addField(record, std::string(name), *state);
        }
        else if (std::holds_alternative<NamedBitSet>(type.variant()) && name == "muteStates")
        {
            addField(record, std::string(name),
                ObjectValue {
                    { "mute", params.mute == t4gmixer::Mute::on },
                    { "solo", params.solo == t4gmixer::Solo::on },
                    { "effectiveMute", params.effectiveMute == t4gmixer::Mute::on },
                });
        }
    }

    ObjectValue takeRecord() && { return std::move(record); }

private:
    std::optional<bool> stateNamed(std::string_view name) const
    {
        if (name == "mute")
            return params.mute == t4gmixer::Mute::on;
        if (name == "solo")
            return params.solo == t4gmixer::Solo::on;
        if (name == "effectiveMute")
            return params.effectiveMute == t4gmixer::Mute::on;
        return std::nullopt;
    }

    const t4gmixer::ChannelParams& params;
    ObjectValue record;
};

} // namespace

float panFromStored(std::int32_t stored)
{
    const float position = (static_cast<float>(stored + 128) * 2.0f / 255.0f - 1.0f) * 100.0f;
    return static_cast<float>(detail::roundToInt32(position)) / 100.0f;
}

std::int32_t panToStored(float pan)
{
    // The centre must be written as 0: the formula would give -0.5, which rounds to -1.
    if (std::abs(pan) <= 1.1920929e-7f)
        return 0;
    return detail::roundToInt32((pan + 1.0f) * 255.0f * 0.5f - 128.0f);
}

t4gmixer::ChannelParams ValueConverter<t4gmixer::ChannelParams>::fromValue(const Value& value)
{
    t4gmixer::ChannelParams params;
    const auto level = value.field<std::int32_t>("levelDb");
    params.levelDb = level ? static_cast<float>(*level) : missingLevelDb;
    params.pan = panFromStored(value.field<std::int32_t>("pan").value_or(0));

    const auto nested = value.field<Value>("muteStates");
    const Value& states = nested ? *nested : value;
    const auto isOn = [&](const char* name) { return states.field<bool>(name).value_or(false); };
    params.mute = isOn("mute") ? t4gmixer::Mute::on : t4gmixer::Mute::off;
    params.solo = isOn("solo") ? t4gmixer::Solo::on : t4gmixer::Solo::off;
    params.effectiveMute = isOn("effectiveMute") ? t4gmixer::Mute::on : t4gmixer::Mute::off;
    return params;
}

std::vector<t4gmixer::ChannelParams> ValueConverter<std::vector<t4gmixer::ChannelParams>>::fromValue(const Value& value)
{
    std::vector<t4gmixer::ChannelParams> row;
    if (const auto* array = std::get_if<ArrayValue>(&value.variant()))
        for (const auto& element : array->elements)
            row.push_back(ValueConverter<t4gmixer::ChannelParams>::fromValue(element.value));
    return row;
}

template <>
utils::Result<Value> serialise<t4gmixer::ChannelParams>(const t4gmixer::ChannelParams& params, const Type& type)
{
    const auto* structType = std::get_if<Struct>(&type.variant());
    if (structType == nullptr)
        return utils::unexpected(utils::error("unexpected type in App Space for mixer channel params"));
    MixerChannelParamsSerialiser serialiser(params);
    for (const auto& field : structType->fields())
        serialiser(field.name, field.type);
    return Value(std::move(serialiser).takeRecord());
}

} // namespace kdp::appspace
