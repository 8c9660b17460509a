#pragma once

// A run of a device's factory reset, which outlives the device node while the device restarts.

#include "vov/NamedValue.h"
#include "vov/VariantConverters.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <cstdint>
#include <optional>

namespace tamberly
{

struct FactoryResetProcess
{
    enum class Stage : std::int32_t
    {
        required = 0,
        inProgress = 1,
        succeeded = 2,
        timedOut = 3,
    };

    juce::ValueTree toValueTree() const;
    // Empty unless the node is a "FactoryResetProcess"; a stage that names none reads as required.
    static std::optional<FactoryResetProcess> fromValueTree(const juce::ValueTree& node);

    friend bool operator==(const FactoryResetProcess&, const FactoryResetProcess&) = default;

    Stage stage = Stage::required;
    // The device itself asked for the reset when it was first set up.
    bool isInitialSetup = false;
};

namespace storedNames
{

inline constexpr std::array<vov::NamedValue<FactoryResetProcess::Stage>, 4> factoryResetStage { {
    { FactoryResetProcess::Stage::required, "required" },
    { FactoryResetProcess::Stage::inProgress, "in-progress" },
    { FactoryResetProcess::Stage::succeeded, "succeeded" },
    { FactoryResetProcess::Stage::timedOut, "timed-out" },
} };

} // namespace storedNames

} // namespace tamberly

namespace juce
{

template <>
struct VariantConverter<tamberly::FactoryResetProcess::Stage>
    : vov::stateTree::StoredNameConverter<tamberly::FactoryResetProcess::Stage,
          tamberly::storedNames::factoryResetStage, tamberly::FactoryResetProcess::Stage::required>
{
};

} // namespace juce
