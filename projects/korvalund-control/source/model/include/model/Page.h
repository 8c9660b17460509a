#pragma once

// The full-window pages and the windows of the application.

#include "model/StoredNames.h"

#include <cstdint>
#include <map>

namespace tamberly
{

enum class Page : std::int32_t
{
    analyticsConsentPage = 0,
    appNeedsUpdatePage = 1,
    deviceDisconnectedPage = 2,
    deviceFirmwareUpdatePage = 3,
    deviceUnsupportedPage = 4,
    legacyDeviceOnboardingPage = 5,
    kd1UninstallPrompt = 6,
    inputsPage = 7,
    mixerPage = 8,
    routingPage = 9,
    meteringPage = 10,
    lowPowerPage = 11,
    welcomePage = 12,
    loadingPage = 13,
    factoryResetPage = 14,
};

enum class Window : std::int32_t
{
    application = 0,
    preferences = 1,
    about = 2,
};

namespace storedNames
{

// The page components and analytics name a page by its stored name too.
inline constexpr std::array<vov::NamedValue<Page>, 15> page { {
    { Page::analyticsConsentPage, "analyticsConsentPage" },
    { Page::appNeedsUpdatePage, "appNeedsUpdatePage" },
    { Page::deviceDisconnectedPage, "deviceDisconnectedPage" },
    { Page::deviceFirmwareUpdatePage, "deviceFirmwareUpdatePage" },
    { Page::deviceUnsupportedPage, "deviceUnsupportedPage" },
    { Page::legacyDeviceOnboardingPage, "legacyDeviceOnboardingPage" },
    { Page::kd1UninstallPrompt, "kd1UninstallPrompt" },
    { Page::inputsPage, "inputsPage" },
    { Page::mixerPage, "mixerPage" },
    { Page::routingPage, "routingPage" },
    { Page::meteringPage, "meteringPage" },
    { Page::lowPowerPage, "lowPowerPage" },
    { Page::welcomePage, "welcomePage" },
    { Page::loadingPage, "loadingPage" },
    { Page::factoryResetPage, "factoryResetPage" },
} };

inline constexpr std::array<vov::NamedValue<Window>, 3> window { {
    { Window::application, "application" },
    { Window::preferences, "preferences" },
    { Window::about, "about" },
} };

} // namespace storedNames

namespace page
{

// A copy of the map, which is built once on first use.
std::map<Page, juce::String> getSerialisationMap();
// The stored name; empty text for a value without one.
juce::String serialise(const Page& page);
// The page whose stored name equals the text exactly; each reader chooses its fallback.
std::optional<Page> deserialise(const juce::String& text);

// The pages that cover the whole window and hold a dialog back until a page under which a dialog
// can be shown is active: every page but the device pages and the disconnected and unsupported
// pages.
bool isOverlayPage(Page page);

} // namespace page

namespace window
{

std::map<Window, juce::String> getSerialisationMap();
juce::String serialise(const Window& window);
std::optional<Window> deserialise(const juce::String& text);

} // namespace window

} // namespace tamberly
