/*
 * Builds account-site links for a menu: one fixed address, tagged through supportSite with a
 * campaign and the model's product name.
 */
#include "ui/MakerAccountSite.h"

#include "ui/SupportSite.h"

namespace tamberly
{

juce::String getMyHardwareAddress()
{
    return "https://account.korvalund.com/my-hardware";
}

juce::String buildMenuLink(const juce::String& address, const juce::String& campaign, const Model& model)
{
    const auto name = model.getProductName();
    // Without a product name the link gets no content tag.
    return supportSite::withUtmTags(
        address, { campaign, name ? std::optional<juce::String>(name->full()) : std::nullopt });
}

juce::String getBundledSoftwareLink(const Model& model)
{
    return buildMenuLink(getMyHardwareAddress(), "My hardware menu link", model);
}

} // namespace tamberly
