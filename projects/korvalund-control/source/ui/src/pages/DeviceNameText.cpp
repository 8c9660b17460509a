/*
 * Fills device names into localised texts, with a localised default when the model has no usable
 * name.
 */
#include "DeviceNameText.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"

#include "korvalund/platform/FormatString.h"

namespace tamberly::deviceNameText
{

juce::String getDeviceName(const Model& model)
{
    const auto name = ProductName::withoutGeneration(model.getProductName());
    // The trim serves the test alone: a name of spaces counts as missing, while a real name is
    // returned untrimmed.
    if (name && name->trim().isNotEmpty())
        return *name;
    return localise(strings::defaultDeviceName);
}

juce::String fill(const juce::String& text, const Model& model)
{
    return korvalund::formatString(text, { { "DeviceName", getDeviceName(model) } });
}

} // namespace tamberly::deviceNameText
