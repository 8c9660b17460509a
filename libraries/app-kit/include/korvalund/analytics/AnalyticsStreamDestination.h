#pragma once

// The local analytics log: every event written to a stream as it is logged, on the thread that
// logs it (the message thread), without a dispatch thread.

#include <juce_analytics/juce_analytics.h>
#include <juce_core/juce_core.h>

#include <memory>

namespace korvalund::analytics
{

class EventFormatter
{
public:
    virtual ~EventFormatter() = default;
    virtual void writeToStream(const juce::AnalyticsDestination::AnalyticsEvent& event, juce::OutputStream& stream) = 0;
};

// Keeps the stream a complete JSON array after every event: "[", CRLF, the events joined by ","
// and CRLF, CRLF, "]". Each event is written multi-line; a user event as its record's JSON, a
// session event as its kind and the framework's millisecond-counter timestamp, any other as {}.
class CountlyEventJsonFormatter : public EventFormatter
{
public:
    void writeToStream(const juce::AnalyticsDestination::AnalyticsEvent& event, juce::OutputStream& stream) override;

    // The JSON text of one event as the log writes it.
    static juce::String eventJson(const juce::AnalyticsDestination::AnalyticsEvent& event);

private:
    bool started = false;
};

class AnalyticsStreamDestination : public juce::AnalyticsDestination
{
public:
    AnalyticsStreamDestination() = default;
    AnalyticsStreamDestination(std::unique_ptr<juce::OutputStream> stream, std::unique_ptr<EventFormatter> formatter);
    ~AnalyticsStreamDestination() override;

    // Writes the event when a stream and a formatter are set; otherwise nothing.
    void logEvent(const AnalyticsEvent& event) override;

    void setStream(std::unique_ptr<juce::OutputStream> newStream);
    void setFormatter(std::unique_ptr<EventFormatter> newFormatter);

    // A new log file of getDefaultJsonFilename() in the working directory, an earlier file of that
    // name deleted; none when the name is empty or names a folder.
    static std::unique_ptr<juce::OutputStream> createDefaultJsonFileStream();

private:
    std::unique_ptr<juce::OutputStream> stream;
    std::unique_ptr<EventFormatter> formatter;
};

// The log file's name: the text after the first "=" of the first "--analytics-log-file" argument
// (empty without "="), else "analytics_events.json".
juce::String getDefaultJsonFilename();

// The text's UTF-8 bytes, without a byte-order mark.
void streamUTF8(const juce::String& text, juce::OutputStream& stream);

} // namespace korvalund::analytics
