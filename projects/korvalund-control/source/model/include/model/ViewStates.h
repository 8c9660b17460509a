#pragma once

// Small states of the view: onboarding, removal of the older control software, silenced
// warnings and how long meter peaks are held.

#include "model/StoredNames.h"

#include "vov/VariantConverters.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>

namespace tamberly
{

enum class WelcomePageState : std::int32_t
{
    skip = 0,
    show = 1,
    dismiss = 2,
};

enum class Kd1UninstallationStage : std::int32_t
{
    notRequired = 0,
    required = 1,
    offered = 2,
    completed = 3,
    skipped = 4,
};

// A warning that the user chose not to see again; stored as an empty node of the name's type.
enum class WarningModal : std::int32_t
{
    deletePreset = 0,
    overwritePreset = 1,
};

enum class PeakAutoResetDuration : std::int32_t
{
    off = 0,
    fiveSeconds = 1,
    tenSeconds = 2,
    fifteenSeconds = 3,
    thirtySeconds = 4,
    sixtySeconds = 5,
};

namespace storedNames
{

inline constexpr std::array<vov::NamedValue<WelcomePageState>, 3> welcomePageState { {
    { WelcomePageState::skip, "skip" },
    { WelcomePageState::show, "show" },
    { WelcomePageState::dismiss, "dismiss" },
} };

inline constexpr std::array<vov::NamedValue<Kd1UninstallationStage>, 5> kd1UninstallationStage { {
    { Kd1UninstallationStage::notRequired, "notRequired" },
    { Kd1UninstallationStage::required, "required" },
    { Kd1UninstallationStage::offered, "offered" },
    { Kd1UninstallationStage::completed, "completed" },
    { Kd1UninstallationStage::skipped, "skipped" },
} };

inline constexpr std::array<vov::NamedValue<WarningModal>, 2> warningModal { {
    { WarningModal::deletePreset, "deletePreset" },
    { WarningModal::overwritePreset, "overwritePreset" },
} };

inline constexpr std::array<vov::NamedValue<PeakAutoResetDuration>, 6> peakAutoResetDuration { {
    { PeakAutoResetDuration::off, "off" },
    { PeakAutoResetDuration::fiveSeconds, "5s" },
    { PeakAutoResetDuration::tenSeconds, "10s" },
    { PeakAutoResetDuration::fifteenSeconds, "15s" },
    { PeakAutoResetDuration::thirtySeconds, "30s" },
    { PeakAutoResetDuration::sixtySeconds, "60s" },
} };

} // namespace storedNames

} // namespace tamberly

namespace juce
{

// Text that names no duration, a missing property included, reads as off.
template <>
struct VariantConverter<tamberly::PeakAutoResetDuration>
    : vov::stateTree::StoredNameConverter<tamberly::PeakAutoResetDuration, tamberly::storedNames::peakAutoResetDuration,
          tamberly::PeakAutoResetDuration::off>
{
};

} // namespace juce
