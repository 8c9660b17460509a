/*
 * Maps the records of a metadata document to and from JSON, through the from_json and to_json
 * functions that the JSON library finds by argument type. Reading goes key by key through small
 * helpers: a missing key leaves the field as it was, a value of the wrong kind throws, and
 * integers are range-checked. Writing starts from a fresh object, so nothing of the target's
 * earlier content remains.
 */
#include "kdp/metadata/MetadataRecords.h"

#include "kdp/metadata/JsonInteger.h"
#include "kdp/metadata/JsonLookup.h"

#include <nlohmann/json.hpp>

namespace kdp::metadata
{

namespace
{
using nlohmann::json;

// Assigns the key's value when the key is there; a value of the wrong kind throws.
template <typename T>
void readKey(const json& object, std::string_view key, T& target)
{
    // findKey also gives null when the object is no JSON object, so such a value leaves the target
    // untouched instead of throwing.
    if (const auto* value = findKey(object, key))
        target = readAs<T>(*value);
}

template <typename T>
void readOptionalKey(const json& object, std::string_view key, std::optional<T>& target)
{
    // A key holding null is not treated as absent: the null goes to readAs like any other value.
    if (const auto* value = findKey(object, key))
        target = readAs<T>(*value);
}

ControlMap readControls(const json& controls)
{
    // Checked first because items() also walks arrays, where the indices would become control
    // names. A null is refused too; only a missing key, handled in readControlsKey, means no
    // controls.
    if (! controls.is_object())
        throw json::type_error::create(
            302, "\"controls\" must be an object, but is " + std::string(controls.type_name()), &controls);
    ControlMap map;
    for (const auto& [name, control] : controls.items())
        map.emplace(name, control.get<AppSpaceField>());
    return map;
}

// Replaces the whole map when the key is there; controls set earlier are not merged in.
void readControlsKey(const json& object, ControlMap& controls)
{
    if (const auto* value = findKey(object, identifiers::controls))
        controls = readControls(*value);
}

// Gives the JSON subscript an owned string for the key.
std::string key(std::string_view text)
{
    return std::string(text);
}
} // namespace

void from_json(const json& j, AppSpaceField& field)
{
    // Only the index has this leniency: "3" as text is skipped, but 2.5 is a number and so reaches
    // readInteger, which throws. A member name of the wrong kind throws as well.
    readKey(j, identifiers::member, field.member);
    // An index that is not a number (older documents wrote some as text) reads as element 0.
    if (const auto* index = findKey(j, identifiers::index); index != nullptr && index->is_number())
        field.index = readInteger<std::int32_t>(*index);
}

void from_json(const json& j, Channel::Type& type)
{
    j.get_to(type.value);
}

// Having its own reader lets readKey treat the pin like any other field while the integer is still
// checked; 3000000000 throws instead of wrapping.
void from_json(const json& j, Channel::RouterPin& pin)
{
    pin.value = readInteger<std::int32_t>(j);
}

void from_json(const json& j, Channel& channel)
{
    readKey(j, identifiers::name, channel.name);
    readKey(j, identifiers::type, channel.type);
    readKey(j, identifiers::routerPin, channel.routerPin);
    readControlsKey(j, channel.controls);
    readOptionalKey(j, identifiers::peakIndex, channel.peakIndex);
    // A channel holds one mixer index at most. If both keys are present the input wins and the
    // output is not even read, and if neither is, the field keeps its value.
    if (const auto* input = findKey(j, identifiers::mixerInputIndex))
        channel.mixerIndex = MixerInputIndex { readInteger<std::int32_t>(*input) };
    else if (const auto* output = findKey(j, identifiers::mixerOutputIndex))
        channel.mixerIndex = MixerOutputIndex { readInteger<std::int32_t>(*output) };
    readOptionalKey(j, identifiers::staticSource, channel.staticSource);
}

void from_json(const json& j, StereoPair& pair)
{
    readKey(j, identifiers::name, pair.name);
    readKey(j, identifiers::left, pair.left);
    readKey(j, identifiers::right, pair.right);
    readControlsKey(j, pair.controls);
}

void from_json(const json& j, Mix& mix)
{
    readKey(j, identifiers::name, mix.name);
    readKey(j, identifiers::mixerSourceL, mix.mixerSourceLeft);
    readKey(j, identifiers::mixerSourceR, mix.mixerSourceRight);
}

void from_json(const json& j, Clock& clock)
{
    readKey(j, identifiers::name, clock.name);
    readKey(j, identifiers::id, clock.id);
}

void to_json(json& j, const AppSpaceField& field)
{
    j = json::object();
    // A fixed entry that reading ignores, since the other direction takes only member and index.
    j["struct"] = "APP_SPACE";
    j[key(identifiers::member)] = field.member;
    j[key(identifiers::index)] = field.index;
}

void to_json(json& j, const Channel& channel)
{
    j = json::object();
    j[key(identifiers::name)] = channel.name;
    j[key(identifiers::type)] = channel.type.value;
    j[key(identifiers::routerPin)] = channel.routerPin.value;
    j[key(identifiers::controls)] = channel.controls;
    if (channel.mixerIndex)
    {
        // The alternative held decides the key, so reading the object back gives the same
        // alternative. A channel without a mixer index gets neither key.
        if (const auto* input = std::get_if<MixerInputIndex>(&*channel.mixerIndex))
            j[key(identifiers::mixerInputIndex)] = input->value;
        else
            j[key(identifiers::mixerOutputIndex)] = std::get<MixerOutputIndex>(*channel.mixerIndex).value;
    }
}

void to_json(json& j, const StereoPair& pair)
{
    j = json::object();
    j[key(identifiers::name)] = pair.name;
    j[key(identifiers::left)] = pair.left;
    j[key(identifiers::right)] = pair.right;
    // Each control is written through the AppSpaceField overload above, under its name.
    j[key(identifiers::controls)] = pair.controls;
}

// Uses the same identifiers as the reader, so a written mix reads back with left and right in
// place.
void to_json(json& j, const Mix& mix)
{
    j = json::object();
    j[key(identifiers::name)] = mix.name;
    j[key(identifiers::mixerSourceL)] = mix.mixerSourceLeft;
    j[key(identifiers::mixerSourceR)] = mix.mixerSourceRight;
}

void to_json(json& j, const Clock& clock)
{
    j = json::object();
    j[key(identifiers::name)] = clock.name;
    j[key(identifiers::id)] = clock.id;
}

} // namespace kdp::metadata
