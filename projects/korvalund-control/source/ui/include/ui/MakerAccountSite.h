#pragma once

// The maker's account site: the user's registered hardware, where the bundled software waits. Its
// address is the application's own, never read from settings. Message thread only.

#include "model/Model.h"

#include <juce_core/juce_core.h>

namespace tamberly
{

// The account site's page of the user's hardware, without referral tags.
juce::String getMyHardwareAddress();

// The address with the referral tags of a link from the application; utm_content only when the
// model knows the product's name.
juce::String buildMenuLink(const juce::String& address, const juce::String& campaign, const Model& model);

// The "Get bundled software" link: the hardware page, tagged as the header's menu tags it.
juce::String getBundledSoftwareLink(const Model& model);

} // namespace tamberly
