#pragma once

// Turns what the user looks at into page-view events: an entry "[CLY]_view" marked as a visit
// when a page, a preferences category, the about window or a status screen shows, and the same
// view with the seconds spent on it when it goes. A page keeps the identifier of its first visit
// for the tracker's life. Message thread only.

#include "korvalund/actions/ActionDispatcher.h"
#include "korvalund/analytics/AnalyticsController.h"
#include "model/Model.h"

#include <map>
#include <optional>

namespace tamberly
{

class PageViewTracker : private Model::Listener, private korvalund::ActionDispatcher::Listener
{
public:
    struct PageView
    {
        juce::int64 entryTimeMs;
        juce::String sessionIdentifier;
    };

    // Registers with the bus and the model, then enters the page shown, if any.
    PageViewTracker(const Model& model, korvalund::analytics::Controller& controller,
        const korvalund::ActionDispatcher& dispatcher);
    // Sends the exit of the current page.
    ~PageViewTracker() override;

    PageViewTracker(const PageViewTracker&) = delete;
    PageViewTracker& operator=(const PageViewTracker&) = delete;

    // The page string of what is shown; none while no window of the application is active.
    std::optional<juce::String> getPageString() const;
    void sendPageEntry(const juce::String& page);
    void sendPageExit();
    void updatePage(const juce::String& page);
    void clearCurrentPage() { currentPage = {}; }

    korvalund::analytics::CountlyEvent getDefaultViewEvent(
        const juce::String& page, const juce::String& sessionIdentifier) const;
    juce::String getSKU() const;
    juce::String childViewName(const juce::String& page) const;
    // Empty while no page is current.
    juce::String getCurrentViewName() const;
    const juce::String& getCurrentPage() const noexcept { return currentPage; }

private:
    void onActivePageChanged(const Page& page) override;
    void onSelectedPreferencesPageChanged(const Model& model) override;
    void onActiveMixChanged(const Mix& mix) override;
    void onActiveWindowChanged(std::optional<Window> window) override;
    void onAnalyticsConsentChanged(korvalund::analytics::Model::Consent consent) override;
    void onFactoryResetStageChanged(const Model& model) override;
    void onDeviceFirmwareUpdateStatusChanged() override;
    void handleAction(const korvalund::Action& action) override;

    std::map<juce::String, PageView> pageViews;
    juce::String currentPage;
    Model model;
    korvalund::analytics::Controller& controller;
    korvalund::ActionDispatcher dispatcher;
};

// sku + "/" + page + "/" + child, each part in its view form; the separators only between parts
// that are present ("-duon-4g/mixer/mix-a", "inputs").
juce::String getViewName(const juce::String& sku, const juce::String& page, const juce::String& child);
// The text before its last "Page", each capital turned into "-" and its lower case.
juce::String prettyFormatName(const juce::String& name);
// Blanks to "-", lower case.
juce::String prettyFormatChildName(const juce::String& name);
// Blanks to "-", lower case, "tamberly" removed, "4th-gen" to "4g", "--" to "-".
juce::String prettyFormatSku(const juce::String& sku);

// Eight characters of "1-9A-Za-z" from a generator seeded by the operating system.
juce::String createEightRandomCharacters();
// Base64 of the eight characters followed by the milliseconds since 1970: 28 characters while
// the time has 13 digits.
juce::String generateRandomPageViewSessionIdentifier(juce::int64 nowMs);
juce::String getTimeSinceEpoch(juce::int64 nowMs);
bool ignorePage(const juce::String& page);

// The feedback form's address (a build setting; empty: there is no form to open). With consent
// it carries "appv", "view", "os" and, for a shown device, "fwv" and "sku", each URL-encoded.
juce::URL getFeedbackFormUrl(const Model& model, const juce::String& currentViewName);
juce::URL getFeedbackFormUrl(const juce::String& address, const Model& model, const juce::String& currentViewName);
juce::String getFeedbackFormAddress();

} // namespace tamberly
