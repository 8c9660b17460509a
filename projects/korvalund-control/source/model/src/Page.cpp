/*
 * Converts pages and windows to and from their stored text through the shared storedNames tables,
 * and tells which pages are overlays. Both namespaces offer the same three conversions and keep no
 * names of their own. Reading returns an optional, so the caller decides what a missing result
 * means.
 */
#include "model/Page.h"

#include <set>

namespace tamberly
{

namespace page
{

std::map<Page, juce::String> getSerialisationMap()
{
    return storedNames::getCachedMap<storedNames::page>();
}

juce::String serialise(const Page& page)
{
    return storedNames::toString(storedNames::page, page);
}

std::optional<Page> deserialise(const juce::String& text)
{
    return storedNames::fromString(storedNames::page, text);
}

bool isOverlayPage(Page page)
{
    // Built once, on the first call. A page not listed here, such as one newly added to the enum,
    // is no overlay.
    static const std::set<Page> overlayPages { Page::analyticsConsentPage, Page::appNeedsUpdatePage,
        Page::deviceFirmwareUpdatePage, Page::legacyDeviceOnboardingPage, Page::kd1UninstallPrompt, Page::lowPowerPage,
        Page::welcomePage, Page::loadingPage, Page::factoryResetPage };
    return overlayPages.contains(page);
}

} // namespace page

namespace window
{

std::map<Window, juce::String> getSerialisationMap()
{
    return storedNames::getCachedMap<storedNames::window>();
}

juce::String serialise(const Window& window)
{
    return storedNames::toString(storedNames::window, window);
}

std::optional<Window> deserialise(const juce::String& text)
{
    return storedNames::fromString(storedNames::window, text);
}

} // namespace window

} // namespace tamberly
