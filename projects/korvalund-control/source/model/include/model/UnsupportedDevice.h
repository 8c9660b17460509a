#pragma once

// A connected interface that this application recognises but leaves to the older control
// software.

#include "model/IdentifierConstant.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace tamberly
{

class UnsupportedDevice
{
public:
    static constexpr IdentifierConstant<"UnsupportedDevice"> treeType {};

    explicit UnsupportedDevice(unsigned productId) noexcept
        : productId(productId)
    {
    }

    unsigned getProductId() const noexcept { return productId; }

    // The product's name, when it is one this application knows.
    std::optional<juce::String> getName() const;
    // The download page of the older software for the product, with referral parameters; not
    // every known product has one.
    std::optional<juce::URL> getDownloadUrl() const;

    juce::ValueTree toValueTree() const;
    // Empty for an invalid node or one of another type; a missing "productId" reads as 0.
    static std::optional<UnsupportedDevice> fromValueTree(const juce::ValueTree& node);

    friend bool operator==(const UnsupportedDevice&, const UnsupportedDevice&) = default;

private:
    unsigned productId;
};

// A copy of the address with "utm_source", "utm_medium" and "utm_campaign" appended as query
// parameters, behind any it already has.
juce::URL withUtmParameters(const juce::URL& url);

} // namespace tamberly
