#pragma once

// The count-in before the device starts an auto-gain run.

#include "vov/NamedValue.h"
#include "vov/VariantConverters.h"

#include <array>
#include <cstdint>
#include <optional>

namespace tamberly
{

enum class AutoGainCountIn : std::int32_t
{
    off = 0,
    fiveSeconds = 1,
    tenSeconds = 2,
    twentySeconds = 3,
    thirtySeconds = 4,
};

namespace storedNames
{

// Each name but "off" starts with the count-in's number of seconds.
inline constexpr std::array<vov::NamedValue<AutoGainCountIn>, 5> autoGainCountIn { {
    { AutoGainCountIn::off, "off" },
    { AutoGainCountIn::fiveSeconds, "5s" },
    { AutoGainCountIn::tenSeconds, "10s" },
    { AutoGainCountIn::twentySeconds, "20s" },
    { AutoGainCountIn::thirtySeconds, "30s" },
} };

} // namespace storedNames

// The count-in in seconds, read from the number that starts its stored name; none for off and
// for a value without a name.
std::optional<double> getCountInSeconds(AutoGainCountIn countIn);

} // namespace tamberly

namespace juce
{

template <>
struct VariantConverter<tamberly::AutoGainCountIn>
    : vov::stateTree::StoredNameConverter<tamberly::AutoGainCountIn, tamberly::storedNames::autoGainCountIn,
          tamberly::AutoGainCountIn::off>
{
};

} // namespace juce
