/*
 * Carries the count from the app space into a text variable of the environment and back.
 * cachePowerCycleCounter has to run before the reset and updatePowerCyclesInAppSpace after it: a
 * count of 41 waits as the text 41 and returns as 42.
 */
#include "vov/families/pellmuth/PowerCycleCounter.h"

#include "utils/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

namespace vov
{

namespace
{
constexpr auto counterMember = "powerCycleCounter";
constexpr auto counterVariable = "powerCycleCounter";
} // namespace

int getIntValue(std::string_view text)
{
    auto first = std::find_if_not(
        text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
    // std::from_chars accepts neither leading white space nor a plus sign, so both are passed over
    // first.
    if (first != text.end() && *first == '+')
        ++first;
    int value = 0;
    const auto parsed = std::from_chars(std::to_address(first), text.data() + text.size(), value);
    // The text "42 days" gives 42, while 99999999999 is out of range and gives 0.
    return parsed.ec == std::errc() ? value : 0;
}

void updatePowerCyclesInAppSpace(::kdp::AppSpace& appSpace, ::kdp::AppEnvironment& environment)
{
    const auto waiting = environment.get(counterVariable);
    // An environment that cannot be read is treated like one where no count waits.
    if (! waiting || ! *waiting)
        return;
    // One more than the largest count would not fit the device's number: the count stays there.
    const auto count
        = std::min<std::int64_t>(std::int64_t { getIntValue(**waiting) } + 1, std::numeric_limits<std::int32_t>::max());
    auto written = appSpace.set<std::int32_t>(counterMember, static_cast<std::int32_t>(count));
    if (written)
        written = appSpace.saveToFlashImmediate();
    if (! written)
        utils::log::warning("vov", fmt::format("power-cycle count {} not kept: {}", count, written.error().what()));
    // Runs whether or not the write succeeded. A count left behind would be taken in again by the
    // next call.
    if (auto removed = environment.remove(counterVariable); ! removed)
        utils::log::warning(
            "vov", fmt::format("power-cycle count not removed from the environment: {}", removed.error().what()));
}

utils::Result<void> cachePowerCycleCounter(const ::kdp::AppSpace& appSpace, ::kdp::AppEnvironment& environment)
{
    const auto count = appSpace.get<std::int64_t>(counterMember);
    if (! count)
        return utils::unexpected(count.error());
    return environment.set(counterVariable, std::to_string(*count));
}

} // namespace vov
