/*
 * Sends queued analytics events to a Countly server from a background thread, provided the service
 * address is acceptable and consent is granted. A batch goes from logBatchedEvents through
 * encodeEvents to sendEvents, and the outcome decides both whether the batch leaves the queue and
 * how long the next wait is. The stream and the stop flag are shared with the stopping thread
 * under streamLock, the pending crash report under crashLock. Events left over at shutdown are
 * written to a JSON file, which is read back and deleted on restore.
 */
#include "korvalund/analytics/CountlyDestination.h"

#include "korvalund/analytics/AnalyticsMetrics.h"
#include "korvalund/analytics/CountlyEvent.h"
#include "korvalund/analytics/CountlyKeys.h"
#include "korvalund/network/HttpStatus.h"
#include "korvalund/documents/JsonDocument.h"

#include "utils/Bytes.h"
#include "utils/Digest.h"

#include "utils/Log.h"
#include <juce_events/juce_events.h>

namespace korvalund::analytics
{

namespace
{

// Caps how much of an answer is kept. A longer one is cut here, so its JSON no longer parses;
// sendEvents then logs that but still counts the batch as delivered.
constexpr int responseBytesRead = 128;
constexpr int stopTimeoutMs = 1000;
constexpr int shortestPeriodMs = 1000;
constexpr int longestPeriodMs = 600000;

// The dispatch thread never writes the log itself.
void postLog(const juce::StringArray& lines)
{
    juce::MessageManager::callAsync(
        [lines]
        {
            for (const auto& line : lines)
                utils::log::warning("analytics", line.toRawUTF8());
        });
}

bool isSessionEvent(int type)
{
    return type == eventType::sessionBegin || type == eventType::sessionEnd || type == eventType::sessionUpdate;
}

bool isLoopbackHost(const juce::String& host)
{
    return host == "127.0.0.1" || host.equalsIgnoreCase("localhost");
}

juce::String hexDigest(const juce::String& text)
{
    // Hashes the UTF-8 bytes without the terminating zero, which getNumBytesAsUTF8 leaves out.
    const auto* bytes = reinterpret_cast<const std::byte*>(text.toRawUTF8());
    return juce::String(utils::toHexString(utils::sha256({ bytes, text.getNumBytesAsUTF8() })));
}

} // namespace

// An unacceptable address still gives an object, but mayShare then refuses every request; create
// turns such an address down beforehand. The thread starts last, when the members it calls into
// are initialised.
CountlyDestination::CountlyDestination(const juce::File& dataDirectory, CountlyUser& user, const juce::String& appKey,
    const juce::URL& serverUrl, const juce::String& checksumSalt, Options options)
    : juce::ThreadedAnalyticsDestination("CountlyAnalyticsThread")
    , appKey(appKey)
    , inputUrl(getCountlyInputUrl(serverUrl))
    , serviceAddressAccepted(checkServiceAddress(serverUrl).wasOk())
    , savedEventsFile(dataDirectory.getChildFile("events.json"))
    , user(user)
    , metrics(metrics::getMetrics())
    , checksumSalt(checksumSalt)
    , options(std::move(options))
{
    dataDirectory.createDirectory();
    // Reads the member, not the parameter of the same name, which the initialiser list has already
    // moved from.
    startAnalyticsThread(this->options.periodToWait ? this->options.periodToWait(batchPeriodMs) : batchPeriodMs.load());
}

CountlyDestination::~CountlyDestination()
{
    // The thread calls this class's overrides, so it has to end while they and the members still
    // exist. Leaving it to the base destructor would be too late.
    stopAnalyticsThread(stopTimeoutMs);
}

// Returns null after logging the reason when the address is refused, so callers must cope with
// having no destination. Consent is not looked at here, because mayShare asks for it at each
// request.
std::unique_ptr<CountlyDestination> CountlyDestination::create(const juce::File& dataDirectory, CountlyUser& user,
    const juce::String& appKey, const juce::URL& serverUrl, const juce::String& checksumSalt, Options options)
{
    if (const auto check = checkServiceAddress(serverUrl); check.failed())
    {
        utils::log::warning("analytics", ("Analytics stay on this machine: " + check.getErrorMessage()).toRawUTF8());
        return nullptr;
    }
    return std::make_unique<CountlyDestination>(
        dataDirectory, user, appKey, serverUrl, checksumSalt, std::move(options));
}

// Plain http passes just for a loopback host, where the request does not leave the machine. An
// empty address, or one without a host, is reported as not configured rather than as a wrong
// scheme.
juce::Result CountlyDestination::checkServiceAddress(const juce::URL& serverUrl)
{
    if (serverUrl.isEmpty() || serverUrl.getDomain().isEmpty())
        return juce::Result::fail("no analytics service address is configured");
    const auto scheme = serverUrl.getScheme().toLowerCase();
    if (scheme == "https" || (scheme == "http" && isLoopbackHost(serverUrl.getDomain())))
        return juce::Result::ok();
    return juce::Result::fail("the analytics service address must use https: " + serverUrl.toString(false));
}

// Failure doubles the wait up to ten minutes, delivery halves it down to one second. From 8000, a
// failure gives 16000 and a delivery 4000; a delivery at 1500 gives 1000, not 750.
int CountlyDestination::nextBatchPeriod(int periodMs, bool delivered)
{
    if (delivered)
        return periodMs < 2 * shortestPeriodMs ? shortestPeriodMs : periodMs / 2;
    if (periodMs < shortestPeriodMs / 2)
        return shortestPeriodMs;
    // Comparing with half the limit before doubling keeps the multiplication from overflowing:
    // 400000 becomes 600000 without 800000 ever being computed.
    if (periodMs > longestPeriodMs / 2)
        return longestPeriodMs;
    return periodMs * 2;
}

// batchPeriodMs keeps the nominal period, so the next doubling or halving starts from it and not
// from whatever periodToWait made of it.
void CountlyDestination::applyBatchPeriod(int periodMs)
{
    batchPeriodMs = periodMs;
    setBatchPeriod(options.periodToWait ? options.periodToWait(periodMs) : periodMs);
}

// A missing consent callback counts as a refusal. The callback is asked afresh each time, so
// withdrawn consent takes effect at the next request.
bool CountlyDestination::mayShare() const
{
    return serviceAddressAccepted && options.isConsentGranted && options.isConsentGranted();
}

// Returning true lets the base class drop these events from its queue; false makes it offer them
// again later. A refusal for lack of consent leaves the period alone, so it does not lengthen the
// wait as a failed request would.
bool CountlyDestination::logBatchedEvents(const juce::Array<AnalyticsEvent>& batch)
{
    // Without consent the batch stays queued, untouched, and no request is made.
    if (! mayShare())
        return false;
    // The crash report travels in a request of its own, and its outcome affects neither the period
    // nor the result for the batch.
    sendCrashLog();
    const auto delivered = sendEvents(encodeEvents(batch));
    applyBatchPeriod(nextBatchPeriod(batchPeriodMs, delivered));
    return delivered;
}

// Called while the dispatch thread may be waiting on the network; cancelling ends that wait. Since
// the flag and the stream change under one lock, a request is either cancelled here or refused by
// createWebStream.
void CountlyDestination::stopLoggingEvents()
{
    const juce::ScopedLock lock(streamLock);
    stopped = true;
    if (webStream != nullptr)
        webStream->cancel();
}

// There is one slot: a second report arriving before the first is sent replaces it. A void value
// means that nothing is pending.
void CountlyDestination::addCrashEvent(const juce::var& crashReport)
{
    const std::lock_guard guard(crashLock);
    pendingCrash = crashReport;
}

void CountlyDestination::sendCrashLog()
{
    // Held until the slot is cleared, so a report added during the request is stored afterwards
    // instead of being wiped by the reset. addCrashEvent waits that long.
    const std::lock_guard guard(crashLock);
    if (pendingCrash.isVoid())
        return;
    auto parameters = generateStandardData();
    parameters.set(countlyKeys::crashTag, jsonToTransmittableString(pendingCrash));
    // Tried once: a crash report whose request fails is not sent again.
    sendEvents(parameters);
    pendingCrash = juce::var();
}

juce::StringPairArray CountlyDestination::generateStandardData() const
{
    juce::StringPairArray parameters(true);
    parameters.set(countlyKeys::sdkVersionTag, countlyKeys::sdkVersion);
    parameters.set(countlyKeys::appKeyTag, appKey);
    parameters.set(countlyKeys::deviceIdTag, user.getUserId());
    if (user.hasProperties())
    {
        auto* details = new juce::DynamicObject();
        // The var takes a reference to the counted object, which is why nothing here deletes it.
        juce::var json(details);
        details->setProperty("custom", user.getPropertiesAsJsonElement());
        parameters.set(countlyKeys::userDetailsTag, jsonToTransmittableString(json));
    }
    return parameters;
}

juce::StringPairArray CountlyDestination::encodeEvents(const juce::Array<AnalyticsEvent>& batch) const
{
    juce::Array<AnalyticsEvent> sessionEvents;
    juce::Array<AnalyticsEvent> userEvents;
    for (const auto& event : batch)
    {
        // Events of other types go into neither list: they are not sent, yet leave the queue with
        // the batch.
        if (isSessionEvent(event.eventType))
            sessionEvents.add(event);
        else if (event.eventType == eventType::user)
            userEvents.add(event);
    }
    auto parameters = generateStandardData();
    parameters.addArray(encodeSessionEvents(sessionEvents, metrics));
    parameters.addArray(encodeUserEvents(userEvents));
    return parameters;
}

bool CountlyDestination::sendEvents(const juce::StringPairArray& parameters)
{
    // Asked again although logBatchedEvents has checked, since consent may have changed while the
    // crash report was being sent.
    if (! mayShare())
        return false;
    auto url = inputUrl.withParameters(parameters);
    // The checksum comes last because it covers the parameters already present; one added
    // afterwards would not be included.
    if (checksumSalt.isNotEmpty())
        url = appendChecksum256(url, checksumSalt);
    if (! createWebStream(url))
        return false;

    // Only this thread replaces or deletes the stream; stopping merely cancels it.
    auto& stream = *webStream;
    stream.connect(nullptr);
    const HttpStatus status(stream.getStatusCode());
    if (! status.isSuccess())
    {
        postLog({ "Failed to send events to Countly! Got response:", status.toString(false) });
        return false;
    }

    juce::MemoryBlock answer;
    char buffer[responseBytesRead];
    // One read may return less than asked for, so the loop goes on for the rest: after 100 bytes
    // it asks for 28 at most.
    while (answer.getSize() < responseBytesRead && ! stream.isExhausted())
    {
        const auto read = stream.read(buffer, responseBytesRead - static_cast<int>(answer.getSize()));
        if (read <= 0)
            break;
        answer.append(buffer, static_cast<size_t>(read));
    }
    // An unconfirmed answer is still a delivery. Returning false would send the same events again,
    // although the status says the server took them.
    if (! responseReportsSuccess(answer))
        postLog({ "Failed to parse JSON response from Countly after getting success status code, assuming server "
                  "received the event." });
    return true;
}

// The swap happens under the lock so that stopLoggingEvents cannot cancel a stream while it is
// being destroyed.
bool CountlyDestination::createWebStream(const juce::URL& url)
{
    const juce::ScopedLock lock(streamLock);
    if (stopped)
        return false;
    webStream = std::make_unique<juce::WebInputStream>(url, true);
    return true;
}

void CountlyDestination::saveUnloggedEvents(const std::deque<AnalyticsEvent>& queue)
{
    if (const auto saved = saveEventQueueToFile(savedEventsFile, queue); saved.failed())
        postLog({ "Failed to save analytics events. Reason:", saved.getErrorMessage() });
}

// The file goes whether or not it could be read, so its events are not restored twice and a
// damaged file is reported once.
void CountlyDestination::restoreUnloggedEvents(std::deque<AnalyticsEvent>& queue)
{
    queue = restoreEventQueueFromFile(savedEventsFile);
    savedEventsFile.deleteFile();
}

// Strips trailing slashes before adding the endpoint: a path of "/stats//" gives "/stats/i".
juce::URL getCountlyInputUrl(const juce::URL& serverUrl)
{
    auto address = serverUrl.toString(false);
    while (address.endsWithChar('/'))
        address = address.dropLastCharacters(1);
    return juce::URL(address).getChildURL("i");
}

// A begin event sends the metrics and ignores its own parameters, while end and update events send
// theirs. Another type gives an empty set.
juce::StringPairArray encodeSessionEvent(
    const juce::AnalyticsDestination::AnalyticsEvent& event, const juce::StringPairArray& metrics)
{
    juce::StringPairArray parameters(true);
    if (event.eventType == eventType::sessionBegin)
    {
        parameters.set("begin_session", "1");
        parameters.addArray(metrics);
    }
    else if (event.eventType == eventType::sessionEnd)
    {
        parameters.set("end_session", "1");
        parameters.addArray(event.parameters);
    }
    else if (event.eventType == eventType::sessionUpdate)
        parameters.addArray(event.parameters);
    return parameters;
}

juce::StringPairArray encodeSessionEvents(
    const juce::Array<juce::AnalyticsDestination::AnalyticsEvent>& events, const juce::StringPairArray& metrics)
{
    juce::StringPairArray parameters(true);
    for (const auto& event : events)
        parameters.addArray(encodeSessionEvent(event, metrics));
    return parameters;
}

juce::StringPairArray encodeUserEvents(const juce::Array<juce::AnalyticsDestination::AnalyticsEvent>& events)
{
    juce::StringPairArray parameters(true);
    if (! events.isEmpty())
        parameters.set("events", juceAnalyticsEventsToTransmittableString(events));
    return parameters;
}

// Going through CountlyEvent turns text tags back into numbers, so a count tag of "3" is sent as
// 3. An empty list gives "[]".
juce::String juceAnalyticsEventsToTransmittableString(
    const juce::Array<juce::AnalyticsDestination::AnalyticsEvent>& events)
{
    juce::StringArray texts;
    for (const auto& event : events)
        texts.add(jsonToTransmittableString(CountlyEvent(event).asJson()));
    return "[" + texts.joinIntoString(",") + "]";
}

juce::String jsonToTransmittableString(const juce::var& json)
{
    return JsonDocument(JsonElement(json)).toString(true);
}

juce::URL appendChecksum256(const juce::URL& url, const juce::String& salt)
{
    // The values are escaped, so the last question mark is the one before the parameters. With
    // "a=1&b=2" and the salt "xyz", the hashed text is "a=1&b=2xyz". The URL must already have a
    // parameter, or the whole address would be hashed.
    const auto parameterText = url.toString(true).fromLastOccurrenceOf("?", false, false);
    return url.withParameter("checksum256", hexDigest(parameterText + salt));
}

bool responseReportsSuccess(const juce::MemoryBlock& answerStart)
{
    const JsonDocument document(answerStart);
    if (! document.parsedCorrectly())
        return false;
    const auto root = document.getDocumentElement();
    return root.getElement().isObject()
        && root.getElement().getProperty("result", {}).toString().toLowerCase() == "success";
}

// A pair such as mode and fast becomes {"key":"mode","value":"fast"}. Keys stored as values need
// not be valid property names, and the array keeps their order.
juce::var stringPairArrayToJson(const juce::StringPairArray& pairs)
{
    juce::Array<juce::var> array;
    for (int i = 0; i < pairs.size(); ++i)
    {
        auto* pair = new juce::DynamicObject();
        pair->setProperty("key", pairs.getAllKeys()[i]);
        pair->setProperty("value", pairs.getAllValues()[i]);
        array.add(juce::var(pair));
    }
    return array;
}

// Anything but an array gives an empty result. Keys compare without case, and a repeated one keeps
// its last value.
juce::StringPairArray jsonToStringPairArray(const juce::var& array)
{
    juce::StringPairArray pairs(true);
    if (const auto* elements = array.getArray())
        for (const auto& element : *elements)
        {
            const JsonElement pair(element);
            pairs.set(pair.getStringAttribute("key"), pair.getStringAttribute("value"));
        }
    return pairs;
}

// The property names written here must match those eventQueueFromJson reads.
juce::Result saveEventQueueToFile(
    const juce::File& file, const std::deque<juce::AnalyticsDestination::AnalyticsEvent>& queue)
{
    juce::Array<juce::var> events;
    for (const auto& event : queue)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty("name", event.name);
        object->setProperty("eventType", event.eventType);
        // Widened because a var has no unsigned 32-bit type: 3000000000 would turn negative as an
        // int. Restoring narrows it again.
        object->setProperty("timestamp", static_cast<juce::int64>(event.timestamp));
        object->setProperty("parameters", stringPairArrayToJson(event.parameters));
        object->setProperty("userID", event.userID);
        object->setProperty("userProperties", stringPairArrayToJson(event.userProperties));
        events.add(juce::var(object));
    }
    JsonElement root;
    root.setAttribute("events", events);
    return JsonDocument(root).write(file);
}

std::deque<juce::AnalyticsDestination::AnalyticsEvent> restoreEventQueueFromFile(const juce::File& file)
{
    JsonDocument document;
    // A missing file becomes an ordinary failure, so it too is logged and gives an empty queue.
    const auto parsed
        = file.existsAsFile() ? document.parse(file) : juce::Result::fail("No such file: " + file.getFullPathName());
    if (parsed.failed())
    {
        postLog({ "Failed to parse events", parsed.getErrorMessage() });
        return {};
    }

    return eventQueueFromJson(document.getDocumentElement().getElement());
}

std::deque<juce::AnalyticsDestination::AnalyticsEvent> eventQueueFromJson(const juce::var& root)
{
    std::deque<juce::AnalyticsDestination::AnalyticsEvent> queue;
    for (const auto& element : JsonElement(root).getChildArray("events"))
    {
        // The values fill the event's fields by position, so their order must follow the
        // framework's declaration.
        queue.push_back({ element.getStringAttribute("name"), element.getIntAttribute("eventType"),
            static_cast<juce::uint32>(element.getInt64Attribute("timestamp")),
            jsonToStringPairArray(element.getElement().getProperty("parameters", {})),
            element.getStringAttribute("userID"),
            jsonToStringPairArray(element.getElement().getProperty("userProperties", {})) });
    }
    return queue;
}

bool updateSessionParametersValid(const juce::StringPairArray& parameters)
{
    return parameters.size() == 1 && parameters.containsKey("session_duration");
}

} // namespace korvalund::analytics
