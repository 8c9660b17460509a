#pragma once

// The connected product's picture for the firmware update page, and the sums that keep a picture's
// proportions when it is fitted to a width or a height. Message thread only.

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace tamberly
{

// The product's picture; an invalid (null) image for a product without one, and for 0 (no id).
// The edition of the Duon 4th Gen is told apart by its serial number.
juce::Image getDeviceRenderImage(unsigned productId, const juce::String& serialNumber);

// Width / height of a valid image whose ratio is above 0.
std::optional<float> getValidAspectRatio(const juce::Image& image);

// The width that keeps the image's ratio at that height; the height itself without a valid ratio.
float calculateImageWidthForHeight(float height, const juce::Image& image);

// The height that keeps the image's ratio at that width; the width itself without a valid ratio.
float calculateImageHeightForWidth(float width, const juce::Image& image);

} // namespace tamberly
