#include "model/Page.h"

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
