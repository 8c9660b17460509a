#pragma once

// Opening web pages in the user's browser. Addresses travel as text up to here: JUCE 7.0.5 copies a
// juce::URL's empty post data by assignment through memcpy from a null pointer, so the links never
// assign one.

#include <juce_core/juce_core.h>

namespace tamberly
{

// Whether the address may be handed to the browser: a well-formed http or https URL made only of
// the characters a URL may hold.
bool isOpenableWebLink(const juce::URL& url);
bool isOpenableWebLink(const juce::String& address);

// Opens an openable web link with xdg-open, passing the address as one argument (never through a
// shell). Returns false, opening nothing, for any other address or when xdg-open cannot start.
bool launchInDefaultBrowser(const juce::URL& url);
bool launchInDefaultBrowser(const juce::String& address);

} // namespace tamberly
