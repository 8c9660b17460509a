#include "vov/families/pellmuth/InputSettings.h"

#include "vov/Result.h"

#include <algorithm>
#include <variant>

namespace vov
{

namespace
{
constexpr int lowestPreampGain = 0;
constexpr int highestPreampGain = 70;
constexpr int inputCount = 2;
} // namespace

int toPreampGain(const utils::Level& level)
{
    return std::clamp(::kdp::appspace::wholeDecibelsFromLevel(level), lowestPreampGain, highestPreampGain);
}

utils::Level toPreampLevel(int gain)
{
    return utils::Level::fromDecibels(
        std::clamp(gain, lowestPreampGain, highestPreampGain), utils::minusInfinityDecibels);
}

utils::Result<std::pair<std::uint16_t, std::uint16_t>> getVersionNumberFromAppSpace(const ::kdp::AppSpace& appSpace)
{
    auto major = appSpace.get<std::uint16_t>("versionStageRelease");
    if (! major)
        return utils::unexpected(std::move(major).error());
    auto minor = appSpace.get<std::uint16_t>("versionBuildNr");
    if (! minor)
        return utils::unexpected(std::move(minor).error());
    return std::pair { *major, *minor };
}

std::bitset<8> toBitset(const ::kdp::appspace::Value& value)
{
    if (const auto* bits = std::get_if<::kdp::appspace::ArrayValue>(&value.variant()))
    {
        std::bitset<8> set;
        for (std::size_t i = 0; i < std::min<std::size_t>(bits->size(), set.size()); ++i)
            set[i] = bits->elements[i].value.to<bool>().value_or(false);
        return set;
    }
    return std::bitset<8>(value.to<std::uint32_t>().value_or(0) & 0xFFu);
}

utils::Result<std::bitset<8>> getBitset(const ::kdp::AppSpace& appSpace, const std::string& member)
{
    return appSpace.get<::kdp::appspace::Value>(member).transform(toBitset);
}

std::vector<std::pair<int, bool>> getUpdatedPhantomPowerStates(std::bitset<8> before, std::bitset<8> after)
{
    std::vector<std::pair<int, bool>> changes;
    for (int input = 0; input < inputCount; ++input)
        if (before[static_cast<std::size_t>(input)] != after[static_cast<std::size_t>(input)])
            changes.emplace_back(input, after[static_cast<std::size_t>(input)]);
    return changes;
}

} // namespace vov
