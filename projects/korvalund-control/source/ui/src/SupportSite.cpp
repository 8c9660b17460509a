/*
 * Builds support-site links with UTM tags. A path gets the https scheme and the host, then
 * withUtmTags adds the fixed source and medium, the caller's campaign and, if there is one, the
 * content. The overload taking a product id looks up the model's help article first and then goes
 * the same way.
 */
#include "ui/SupportSite.h"

#include <map>

#ifndef KC_SUPPORT_HOST
#define KC_SUPPORT_HOST "support.korvalund.com"
#endif

namespace tamberly
{

namespace
{

struct HelpArticle
{
    juce::String modelWord;
    juce::String number;
};

// Keyed by USB product id.
const std::map<unsigned, HelpArticle>& lowPowerHelpArticles()
{
    static const std::map<unsigned, HelpArticle> articles {
        { 0x4E19, { "Duon", "40000000000011" } },
        { 0x4E1A, { "Quarn", "40000000000022" } },
        { 0x4E1B, { "Hexor", "40000000000033" } },
        { 0x4E1C, { "Brask", "40000000000044" } },
    };
    return articles;
}

} // namespace

namespace supportSite
{

juce::String getHost()
{
    return KC_SUPPORT_HOST;
}

juce::String getAddress(const juce::String& path)
{
    // The path must bring its own leading slash, as nothing is put between it and the host.
    return "https://" + getHost() + path;
}

juce::String withUtmTags(const juce::String& address, const UtmTags& tags)
{
    // Each step builds a new URL from a copy and moves it in: assigning a copy is the JUCE 7.0.5
    // fault ui/Browser.h describes.
    auto url = juce::URL(address)
                   .withParameter("utm_source", "KD2")
                   .withParameter("utm_medium", "Referral")
                   .withParameter("utm_campaign", tags.campaign);
    if (tags.content)
        url = url.withParameter("utm_content", *tags.content);
    return url.toString(true);
}

} // namespace supportSite

juce::String getUtmUrl(const juce::String& path, const UtmTags& tags)
{
    return supportSite::withUtmTags(supportSite::getAddress(path), tags);
}

juce::String getUtmUrl(unsigned productId)
{
    // 0x4E1B gives article 40000000000033 and the content "Hexor 4th Gen"; an id that is not in
    // the table gives the /hc page and "UNKNOWN 4th Gen".
    const auto& articles = lowPowerHelpArticles();
    const auto found = articles.find(productId);
    const auto modelWord = found != articles.end() ? found->second.modelWord : juce::String("UNKNOWN");
    const auto path = found != articles.end() ? "/hc/articles/" + found->second.number : juce::String("/hc");
    return getUtmUrl(path, { "Low Power Screen", modelWord + " 4th Gen" });
}

} // namespace tamberly
