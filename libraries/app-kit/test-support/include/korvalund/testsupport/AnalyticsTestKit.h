/*
 * Lets a test drive an analytics controller by hand and read back what it logged. The fixture
 * holds the clock, the debug lines and the recorded events through shared pointers and hands the
 * same objects to the controllers it makes. A test may first write a settings file, then makes a
 * controller, moves the clock or logs events, and reads the outcome through recordedNames,
 * userEvents or debugLines.
 */
#pragma once

// What the analytics controller tests share: a destination that records what the hub logs, and a
// controller over a tree, a data folder, a hand-moved clock and recorded debug lines.

#include "korvalund/analytics/AnalyticsController.h"
#include "korvalund/analytics/CountlyController.h"
#include "korvalund/analytics/CountlyEvent.h"

#include "testsupport/Process.h"

#include <juce_analytics/juce_analytics.h>

#include <memory>
#include <vector>

namespace analyticsTestKit
{

using AnalyticsEvent = juce::AnalyticsDestination::AnalyticsEvent;

// Appends copies of the events to a vector shared with the fixture, so they stay readable after
// the destination is gone. No lock guards the vector: logging and reading must not overlap.
class RecordingDestination : public juce::AnalyticsDestination
{
public:
    explicit RecordingDestination(std::shared_ptr<std::vector<AnalyticsEvent>> events)
        : events(std::move(events))
    {
    }
    void logEvent(const AnalyticsEvent& event) override { events->push_back(event); }

private:
    std::shared_ptr<std::vector<AnalyticsEvent>> events;
};

class AnalyticsFixture
{
public:
    using Consent = korvalund::analytics::Model::Consent;

    // Only names the folder. It is writeAnalyticsFile that creates it, so a test can also start
    // without a data folder.
    juce::File dataDirectory() const { return juce::File(folder.path().string()).getChildFile("Analytics"); }
    juce::File analyticsFile() const { return dataDirectory().getChildFile("analytics.xml"); }

    void writeAnalyticsFile(const juce::String& text) const
    {
        (void)dataDirectory().createDirectory();
        (void)analyticsFile().replaceWithText(text);
    }
    // The consent text goes into the attribute as it is, without escaping, so a test can pass
    // values that the model does not know. The session is marked as active in every file made
    // here, as if an earlier run had not ended it.
    static juce::String consentFile(const juce::String& consent)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Analytics isSessionActive=\"1\">\r\n"
               "  <UserPreferences userConsentsToAnalytics=\""
            + consent + "\"/>\r\n</Analytics>\r\n";
    }

    // Calls on one fixture name the same data folder, so a second controller can start from the
    // files a first one left. Without an address the server URL is empty.
    korvalund::analytics::CountlyController::Settings settings(const juce::String& address = {}) const
    {
        korvalund::analytics::CountlyController::Settings result;
        result.serverUrl = juce::URL(address);
        result.appKey = "app-key";
        result.dataDirectory = dataDirectory();
        return result;
    }
    korvalund::analytics::CountlyController::Environment environment()
    {
        korvalund::analytics::CountlyController::Environment result;
        result.clock = clock;
        // Captures the shared pointer and not the fixture, so the callback stays valid for as long
        // as something holds it.
        result.debugOutput = [lines = debugLines](const juce::String& line) { lines->push_back(line.toStdString()); };
        return result;
    }

    // A controller whose hub also feeds the recorder.
    std::unique_ptr<korvalund::analytics::Controller> makeController(const juce::String& address = {})
    {
        return makeController(korvalund::analytics::Model(tree), address);
    }
    std::unique_ptr<korvalund::analytics::Controller> makeController(
        const korvalund::analytics::Model& model, const juce::String& address = {})
    {
        auto controller = std::make_unique<korvalund::analytics::Controller>(model, settings(address), environment());
        // Added once the controller exists, so this recorder misses whatever the hub logged during
        // construction. Every recorder made by one fixture writes to the same vector.
        korvalund::analytics::getAnalytics().addDestination(new RecordingDestination(recorded));
        return controller;
    }

    // The names of the recorded user events; session records as "[begin]", "[end]" and "[update]"
    // with their duration.
    std::vector<std::string> recordedNames() const
    {
        std::vector<std::string> names;
        for (const auto& event : *recorded)
        {
            // Kept as text, and empty when the event has no such parameter: a session end with a
            // duration of 30 reads "[end 30]", one without reads "[end ]".
            const auto duration = event.parameters["session_duration"].toStdString();
            switch (event.eventType)
            {
                case korvalund::analytics::eventType::sessionBegin:
                    names.push_back("[begin]");
                    break;
                case korvalund::analytics::eventType::sessionEnd:
                    names.push_back("[end " + duration + "]");
                    break;
                case korvalund::analytics::eventType::sessionUpdate:
                    names.push_back("[update " + duration + "]");
                    break;
                // Takes any type not listed above, whereas userEvents keeps the user type alone.
                default:
                    names.push_back(event.name.toStdString());
            }
        }
        return names;
    }

    // The user events recorded, rebuilt.
    std::vector<korvalund::analytics::CountlyEvent> userEvents() const
    {
        std::vector<korvalund::analytics::CountlyEvent> events;
        for (const auto& event : *recorded)
            if (event.eventType == korvalund::analytics::eventType::user)
                events.emplace_back(event);
        return events;
    }

    testsupport::TemporaryDirectory folder;
    // The type matches the root element that consentFile writes.
    juce::ValueTree tree { "Analytics" };
    // Shared with the controllers' environments, so moving it here moves the time they see.
    std::shared_ptr<korvalund::analytics::ManualClock> clock = std::make_shared<korvalund::analytics::ManualClock>();
    std::shared_ptr<std::vector<std::string>> debugLines = std::make_shared<std::vector<std::string>>();
    // Nothing here empties this between steps; a test that checks one step alone has to clear it
    // or allow for the earlier entries.
    std::shared_ptr<std::vector<AnalyticsEvent>> recorded = std::make_shared<std::vector<AnalyticsEvent>>();
};

} // namespace analyticsTestKit
