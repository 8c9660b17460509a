#include "ui/Browser.h"

#include <memory>
#include <vector>

namespace tamberly
{

bool isOpenableWebLink(const juce::URL& url)
{
    const auto text = url.toString(true);
    if (! url.isWellFormed() || ! (text.startsWithIgnoreCase("https://") || text.startsWithIgnoreCase("http://")))
        return false;
    // The characters of RFC 3986 and the percent escapes: no quotes, blanks or controls.
    static const juce::String allowed(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~:/?#[]@!$&()*+,;=%");
    return text.containsOnly(allowed) && url.getDomain().isNotEmpty();
}

bool isOpenableWebLink(const juce::String& address)
{
    return isOpenableWebLink(juce::URL(address));
}

bool launchInDefaultBrowser(const juce::String& address)
{
    return launchInDefaultBrowser(juce::URL(address));
}

bool launchInDefaultBrowser(const juce::URL& url)
{
    if (! isOpenableWebLink(url))
        return false;

    // Kept until they end, so that they are reaped rather than left behind.
    static std::vector<std::unique_ptr<juce::ChildProcess>> launched;
    launched.erase(
        std::remove_if(launched.begin(), launched.end(), [](const auto& process) { return ! process->isRunning(); }),
        launched.end());

    auto process = std::make_unique<juce::ChildProcess>();
    if (! process->start(juce::StringArray { "xdg-open", url.toString(true) }, 0))
        return false;
    launched.push_back(std::move(process));
    return true;
}

} // namespace tamberly
