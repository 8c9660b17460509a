/*
 * Writes analytics events to a stream as the elements of a JSON array, closing the array after
 * each one so that the text is complete between events. The destination owns the stream and the
 * formatter and drops events while either is missing. The formatter remembers whether it has
 * opened the array, which ties it to the stream it began on. The default stream is a file in the
 * working directory, whose name can come from the command line.
 */
#include "korvalund/analytics/AnalyticsStreamDestination.h"

#include "korvalund/platform/CommandLine.h"
#include "korvalund/analytics/CountlyEvent.h"
#include "korvalund/documents/JsonDocument.h"

namespace korvalund::analytics
{

namespace
{

constexpr const char* closingText = "\r\n]";
// The number of bytes in closingText: CR, LF and the bracket. writeToStream() steps back by this
// much, so the two have to change together.
constexpr int closingLength = 3;
constexpr const char* logFileArgument = "--analytics-log-file";
constexpr int logFileBufferSize = 16384;

juce::var object(std::initializer_list<std::pair<const char*, juce::var>> members)
{
    auto* dynamicObject = new juce::DynamicObject();
    juce::var value(dynamicObject);
    for (const auto& [name, member] : members)
        dynamicObject->setProperty(name, member);
    return value;
}

} // namespace

juce::String CountlyEventJsonFormatter::eventJson(const juce::AnalyticsDestination::AnalyticsEvent& event)
{
    // Widened because var has no unsigned type: a large 32-bit timestamp would turn negative as an
    // int.
    const auto timestamp = static_cast<juce::int64>(event.timestamp);
    juce::var json;
    switch (event.eventType)
    {
        case eventType::user:
            json = CountlyEvent(event).asJson();
            break;
        case eventType::sessionBegin:
            json = object({ { "begin_session", 1 }, { "timestamp", timestamp } });
            break;
        case eventType::sessionEnd:
            json = object({ { "end_session", 1 }, { "timestamp", timestamp } });
            break;
        case eventType::sessionUpdate:
            // A missing duration reads as 0.
            json = object({ { "session_duration", event.parameters.getValue("session_duration", {}).getIntValue() },
                { "timestamp", timestamp } });
            break;
        default:
            // An unknown type still yields an element, so the array stays well formed.
            return "{}";
    }
    return JsonDocument(JsonElement(json)).toString(false);
}

// Needs a stream that can seek, since each event overwrites the closing text of the one before.
// The first call writes "[", CR, LF and "]", 4 bytes, goes back to position 1 and continues with
// the event and a new closing text. Later calls go back 3 bytes and put a comma in front.
void CountlyEventJsonFormatter::writeToStream(
    const juce::AnalyticsDestination::AnalyticsEvent& event, juce::OutputStream& stream)
{
    if (! started)
        streamUTF8(juce::String("[") + closingText, stream);
    stream.setPosition(stream.getPosition() - closingLength);
    if (started)
        streamUTF8(",", stream);
    streamUTF8("\r\n" + eventJson(event) + closingText, stream);
    started = true;
    stream.flush();
}

AnalyticsStreamDestination::AnalyticsStreamDestination(
    std::unique_ptr<juce::OutputStream> stream, std::unique_ptr<EventFormatter> formatter)
    : stream(std::move(stream))
    , formatter(std::move(formatter))
{
}

AnalyticsStreamDestination::~AnalyticsStreamDestination()
{
    formatter.reset();
    stream.reset();
}

void AnalyticsStreamDestination::logEvent(const AnalyticsEvent& event)
{
    if (stream != nullptr && formatter != nullptr)
        formatter->writeToStream(event, *stream);
}

void AnalyticsStreamDestination::setStream(std::unique_ptr<juce::OutputStream> newStream)
{
    // A JSON formatter that has begun an array expects its closing text at the stream's current
    // position, so a new empty stream needs a new formatter too.
    stream = std::move(newStream);
}

void AnalyticsStreamDestination::setFormatter(std::unique_ptr<EventFormatter> newFormatter)
{
    formatter = std::move(newFormatter);
}

std::unique_ptr<juce::OutputStream> AnalyticsStreamDestination::createDefaultJsonFileStream()
{
    const auto name = getDefaultJsonFilename();
    // An empty name would resolve to the working directory itself.
    if (name.isEmpty())
        return nullptr;
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile(name);
    if (file.isDirectory())
        return nullptr;
    // FileOutputStream appends to an existing file, so an earlier log is deleted to let the new
    // array start at the beginning.
    if (file.existsAsFile())
        file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream>(file, logFileBufferSize);
    if (stream->failedToOpen())
        return nullptr;
    return stream;
}

juce::String getDefaultJsonFilename()
{
    // "--analytics-log-file=run.json" gives "run.json". The switch without "=" gives an empty
    // name, for which no file stream is created; without the switch the default name applies.
    for (const auto& argument : getCommandLineParameters())
        if (argument.startsWith(logFileArgument))
            return argument.containsChar('=') ? argument.fromFirstOccurrenceOf("=", false, false) : juce::String();
    return "analytics_events.json";
}

void streamUTF8(const juce::String& text, juce::OutputStream& stream)
{
    stream.write(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

} // namespace korvalund::analytics
