#pragma once

// The maker's support site: the one place that makes its addresses and the referral ("utm") tags
// that go with them. Its host is the build setting KC_SUPPORT_HOST (by default
// "support.korvalund.com"), never an address that came from a device or a file. Addresses are
// text, handed to the browser as they are (see ui/Browser.h).

#include <juce_core/juce_core.h>

#include <optional>

namespace tamberly
{

struct UtmTags
{
    juce::String campaign;
    // Left out when empty.
    std::optional<juce::String> content;
};

namespace supportSite
{

juce::String getHost();

// "https://<host>" followed by the path, which starts with "/".
juce::String getAddress(const juce::String& path);

// The address with the referral tags appended in their fixed order: utm_source "KD2", utm_medium
// "Referral", utm_campaign, then utm_content when there is one.
juce::String withUtmTags(const juce::String& address, const UtmTags& tags);

} // namespace supportSite

// A page of the support site with the referral tags.
juce::String getUtmUrl(const juce::String& path, const UtmTags& tags);

// The help article on powering the product, for the low-power page. A product without an article
// gets the help centre's root, so the link still leads somewhere useful.
juce::String getUtmUrl(unsigned productId);

} // namespace tamberly
