/*
 * Answers the generic requests from the app space or straight from the transport device. App-space
 * requests first turn text into a path and, for a write, JSON into a value that must pass several
 * checks before anything is written. Buffer size and mixer level requests compare their arguments
 * with limits the device reports, and their transfers go through CheckedDevice so that failures
 * return as error results.
 */
#include "vov/requests/GenericRequests.h"

#include "vov/Result.h"
#include "vov/metering/MeterLevels.h"

#include "kdp/PalDeviceProxy.h"
#include "kdp/appspace/MembersAccess.h"
#include "kdp/appspace/Path.h"
#include "kdp/appspace/Serialiser.h"
#include "kdp/metadata/MetadataReader.h"
#include "pal/Device.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace vov::kdp
{

namespace
{

using ::kdp::appspace::Path;
using ::kdp::appspace::Value;

utils::Result<Path> parsePath(const std::string& text)
{
    auto path = Path::parse(text);
    if (! path)
        return utils::unexpected(::kdp::appspace::toError(path.error()));
    return std::move(*path);
}

// A path that does not resolve is left to the write, which reports it in its own words.
utils::Result<void> checkFitsPlace(const ::kdp::AppSpace& appSpace, const Path& path, const Value& value)
{
    const auto member = appSpace.getMemberRef(path);
    if (! member)
        return {};
    // The value is compared with the type of the view at the path, so the same number may fit one
    // place and be refused at another.
    const auto view = ::kdp::appspace::getView(member->get(), path);
    if (! view)
        return {};
    return ::kdp::appspace::checkValueFitsType(value, view->type);
}

utils::Result<void> checkMixerIndices(Pal::Device& device, std::uint32_t output, std::uint32_t input)
{
    // Indices count from 0, so one equal to the count is refused: with 4 outputs, 3 passes and 4
    // fails. A count of 0 refuses every index.
    if (const auto outputs = device.numMixerOutputs(); output >= outputs)
        return result::error("mixer output {} is beyond the device's {} mixer outputs", output, outputs);
    if (const auto inputs = device.numMixerInputs(); input >= inputs)
        return result::error("mixer input {} is beyond the device's {} mixer inputs", input, inputs);
    return {};
}

// App-space values are integers, enumerator keys and records of them; a fraction would
// otherwise be written as 0.
bool holdsNoFractions(const nlohmann::json& json)
{
    // The parser decides by notation, so 1.0 and 1e3 are floats and are refused although they are
    // whole numbers. An integer too large for 64 bits also parses as a float.
    if (json.is_number_float())
        return false;
    // Recurses through array elements and object values: {"a":[1,2.5]} fails at 2.5. Strings and
    // booleans pass.
    return ! json.is_structured() || std::all_of(json.begin(), json.end(), holdsNoFractions);
}

} // namespace

utils::Result<std::string> getAppSpaceMember(
    Pal::Device&, ::kdp::AppSpace& appSpace, const commands::GetAppSpaceMember& request)
{
    const auto path = parsePath(request.member);
    if (! path)
        return utils::unexpected(path.error());
    const auto value = appSpace.get<Value>(*path);
    if (! value)
        return utils::unexpected(value.error());
    nlohmann::json json;
    to_json(json, *value);
    // Enumerator keys come from the device's description: bytes that are not UTF-8 are
    // replaced rather than failing the whole read.
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

utils::Result<void> setAppSpaceMember(
    Pal::Device&, ::kdp::AppSpace& appSpace, const commands::SetAppSpaceMember& request)
{
    // The arguments turn off the callback, exceptions and comment support, so malformed text gives
    // a discarded value instead of throwing. A bare null parses but is refused with the same
    // message.
    const auto json = nlohmann::json::parse(request.value, nullptr, false, false);
    if (json.is_discarded() || json.is_null())
        return result::error("value is not valid JSON");
    if (! holdsNoFractions(json))
        return result::error("value holds a number that is not an integer");
    // Well-formed JSON may still not convert to a Value. A JSON library exception from that
    // becomes an error result; other exceptions leave the function.
    try
    {
        Value value;
        from_json(json, value);
        const auto path = parsePath(request.member);
        if (! path)
            return utils::unexpected(path.error());
        if (auto fits = checkFitsPlace(appSpace, *path, value); ! fits)
            return fits;
        // A write the device did not take is never followed by a save.
        if (auto written = appSpace.set(*path, value); ! written)
            return written;
        if (request.saveToFlash)
            return appSpace.saveToFlashImmediate();
        return {};
    }
    catch (const nlohmann::json::exception&)
    {
        return result::error("failed to parse json");
    }
}

utils::Result<std::vector<std::string>> getAppSpaceMemberNames(
    Pal::Device&, ::kdp::AppSpace& appSpace, const commands::GetAppSpaceMemberNames&)
{
    return appSpace.getMemberNames();
}

utils::Result<std::uint32_t> getBufferSize(Pal::Device& device, ::kdp::AppSpace&, const commands::GetBufferSize&)
{
    return ::kdp::CheckedDevice(device).getBufferSize();
}

utils::Result<void> setBufferSize(Pal::Device& device, ::kdp::AppSpace&, const commands::SetBufferSize& request)
{
    // Both limits are read from the device for each request and are inclusive: with limits of 32
    // and 512, both 32 and 512 are accepted, while 31 and 513 are refused. If either limit cannot
    // be read, nothing is written.
    const ::kdp::CheckedDevice checked(device);
    const auto minimum = checked.getMinBufferSize();
    if (! minimum)
        return utils::unexpected(minimum.error());
    if (request.bufferSize < *minimum)
        return result::error("requested buffer size is smaller than device can support");
    const auto maximum = checked.getMaxBufferSize();
    if (! maximum)
        return utils::unexpected(maximum.error());
    if (request.bufferSize > *maximum)
        return result::error("requested buffer size is larger than device can support");
    return checked.setBufferSize(request.bufferSize);
}

utils::Result<commands::MixerConfig> getMixerConfig(
    Pal::Device& device, ::kdp::AppSpace&, const commands::GetMixerConfig&)
{
    // Outputs come first, as in the struct. Both fields have the same type, so swapped values
    // would still compile.
    return commands::MixerConfig { device.numMixerOutputs(), device.numMixerInputs() };
}

utils::Result<utils::Level> getMixerLevel(Pal::Device& device, ::kdp::AppSpace&, const commands::GetMixerLevel& request)
{
    if (auto inRange = checkMixerIndices(device, request.output, request.input); ! inRange)
        return utils::unexpected(inRange.error());
    float gain = 0.0f;
    // The coefficient calls take the input before the output, the reverse of checkMixerIndices.
    // The lambda reads gain by reference and runs only on success, after the read has finished.
    return ::kdp::CheckedDevice(device)
        .getMixerCoeffs(request.input, request.output, &gain, 1)
        .transform([&] { return utils::Level(gain); });
}

utils::Result<void> setMixerLevel(Pal::Device& device, ::kdp::AppSpace&, const commands::SetMixerLevel& request)
{
    if (auto inRange = checkMixerIndices(device, request.output, request.input); ! inRange)
        return inRange;
    // A named variable is needed because the coefficient call takes an address and a count, here
    // one.
    float gain = request.level.toGain();
    return ::kdp::CheckedDevice(device).setMixerCoeffs(request.input, request.output, &gain, 1);
}

utils::Result<std::vector<utils::Level>> getPeaks(Pal::Device& device, ::kdp::AppSpace&, const commands::GetPeaks&)
{
    // Uses the reading that reports failure: getLevelsFromDevice could pass silence off as an
    // answer.
    return readLevelsFromDevice(device);
}

utils::Result<std::string> getMetadata(Pal::Device& device, ::kdp::AppSpace&, const commands::GetMetadata&)
{
    return ::kdp::metadata::getMetadata(device).toString();
}

} // namespace vov::kdp
