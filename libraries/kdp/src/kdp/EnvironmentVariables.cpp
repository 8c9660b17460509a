#include "kdp/EnvironmentVariables.h"

#include "utils/Strings.h"

#include <fmt/format.h>

#include <string_view>

namespace kdp
{
namespace
{

constexpr std::string_view serialKey = "serial_str";

// A NUL would end the text early for the firmware, and a line break would split the line.
constexpr std::string_view forbiddenInKeys { "\t\n\r =\0", 6 };
constexpr std::string_view forbiddenInValues { "\n\r\0", 3 };

} // namespace

bool isValidKey(const std::string& key)
{
    return ! key.empty() && key.find_first_of(forbiddenInKeys) == std::string::npos;
}

bool isValidValue(const std::string& value)
{
    return ! value.empty() && value.find_first_of(forbiddenInValues) == std::string::npos;
}

bool EnvironmentVariables::KeyCompare::operator()(const std::string& a, const std::string& b) const noexcept
{
    const bool aIsSerial = a == serialKey;
    const bool bIsSerial = b == serialKey;
    if (aIsSerial || bIsSerial)
        return aIsSerial && ! bIsSerial;
    // std::string compares its characters as unsigned bytes.
    return a < b;
}

utils::Result<void> EnvironmentVariables::set(const std::string& key, const std::string& value)
{
    if (! isValidKey(key))
        return utils::unexpected(utils::error("invalid key"));
    if (! isValidValue(value))
        return utils::unexpected(utils::error("invalid value"));
    variables.insert_or_assign(key, value);
    return {};
}

std::optional<std::string> EnvironmentVariables::get(const std::string& key) const
{
    const auto found = variables.find(key);
    if (found == variables.end())
        return std::nullopt;
    return found->second;
}

std::map<std::string, std::string> EnvironmentVariables::getAll() const
{
    return { variables.begin(), variables.end() };
}

std::size_t EnvironmentVariables::clear(const std::string& key)
{
    return variables.erase(key);
}

std::vector<std::byte> EnvironmentVariables::serialise() const
{
    std::string text;
    for (const auto& [key, value] : variables)
        text += fmt::format("{}={}\n", key, value);
    const auto bytes = utils::string::asBytesNullTerminated(text);
    return { bytes.begin(), bytes.end() };
}

EnvironmentVariables EnvironmentVariables::deserialise(const std::vector<std::byte>& bytes)
{
    EnvironmentVariables result;
    const auto text = utils::string::fromBytes(bytes);
    for (const auto line : utils::string::lines(text))
    {
        const auto [key, value] = utils::string::splitOnce(line, '=');
        (void)result.set(std::string(key), std::string(value));
    }
    return result;
}

} // namespace kdp
