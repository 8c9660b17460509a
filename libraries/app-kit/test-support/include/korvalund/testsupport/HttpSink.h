#pragma once

// The analytics tests' HTTP server: tests/http_sink.py on a loopback port, each request it
// receives read back as a JSON object.

#include "testsupport/Process.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>

namespace analyticsHttpSink
{

class HttpSink
{
public:
    explicit HttpSink(const juce::var& script = juce::var(new juce::DynamicObject()))
    {
        const auto* sourceDirectory = std::getenv("KC_SOURCE_DIR");
        const auto path = juce::File(sourceDirectory != nullptr ? sourceDirectory : "")
                              .getChildFile("libraries/app-kit/tests/http_sink.py");
        process = std::make_unique<testsupport::BackgroundProcess>(std::vector<std::string> {
            "python3", "-u", path.getFullPathName().toStdString(), juce::JSON::toString(script, true).toStdString() });
        const auto line = process->readLine(std::chrono::seconds(60));
        if (line && line->rfind("PORT ", 0) == 0)
            port = std::stoi(line->substr(5));
    }

    bool isRunning() const { return port > 0; }
    juce::String address(const juce::String& path = {}) const
    {
        return "http://127.0.0.1:" + juce::String(port) + path;
    }

    // The next request the server received: "method", "path", "headers", "body" (and
    // "checksumOk"); void when none comes in time.
    juce::var nextRequest(std::chrono::milliseconds timeout = std::chrono::seconds(20))
    {
        const auto line = process->readLine(timeout);
        return line ? juce::JSON::parse(juce::String(*line)) : juce::var();
    }

private:
    std::unique_ptr<testsupport::BackgroundProcess> process;
    int port = 0;
};

// The form-encoded parameters of a request body, names and decoded values in order.
inline juce::StringPairArray formParameters(const juce::String& body)
{
    juce::StringPairArray parameters;
    for (const auto& pair : juce::StringArray::fromTokens(body, "&", ""))
        parameters.set(juce::URL::removeEscapeChars(pair.upToFirstOccurrenceOf("=", false, false).replace("+", " ")),
            juce::URL::removeEscapeChars(pair.fromFirstOccurrenceOf("=", false, false).replace("+", " ")));
    return parameters;
}

} // namespace analyticsHttpSink
