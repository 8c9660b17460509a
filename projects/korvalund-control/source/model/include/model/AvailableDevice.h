#pragma once

// A connected device that the application controls, as the list of available devices keeps it.

#include "model/IdentifierConstant.h"
#include "model/ProductName.h"

#include "vov/Identifiers.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace tamberly
{

struct AvailableDevice
{
    static constexpr IdentifierConstant<"AvailableDevice"> treeType {};
    static constexpr IdentifierConstant<"productId"> productIdProperty {};
    static constexpr IdentifierConstant<"productName"> productNameProperty {};
    // The key of the list.
    static constexpr IdentifierConstant<"serialNumber"> serialNumberProperty {};

    juce::ValueTree toValueTree() const;
    // Empty unless the node is an "AvailableDevice" with all three properties.
    static std::optional<AvailableDevice> fromValueTree(const juce::ValueTree& node);

    friend bool operator==(const AvailableDevice&, const AvailableDevice&) = default;

    vov::ProductId productId = 0;
    ProductName productName;
    juce::String serialNumber;
};

} // namespace tamberly
