/*
 * Converts an available device to and from a ValueTree node, requiring all three properties on the
 * way back so that a partial node gives nothing rather than a half-filled device.
 */
#include "model/AvailableDevice.h"
#include "vov/StoredNumber.h"

namespace tamberly
{

juce::ValueTree AvailableDevice::toValueTree() const
{
    juce::ValueTree node(treeType);
    node.setProperty(productIdProperty, static_cast<int>(productId), nullptr);
    node.setProperty(productNameProperty, productName.full(), nullptr);
    node.setProperty(serialNumberProperty, serialNumber, nullptr);
    return node;
}

std::optional<AvailableDevice> AvailableDevice::fromValueTree(const juce::ValueTree& node)
{
    // Only presence is tested here: a product id that is present but unreadable falls back to 0
    // below.
    if (! node.hasType(treeType) || ! node.hasProperty(productIdProperty) || ! node.hasProperty(productNameProperty)
        || ! node.hasProperty(serialNumberProperty))
        return std::nullopt;
    return AvailableDevice { static_cast<vov::ProductId>(vov::storedNumber::toIntOr(node[productIdProperty], 0)),
        ProductName(node[productNameProperty].toString()), node[serialNumberProperty].toString() };
}

} // namespace tamberly
