#pragma once

#include "korvalund/documents/JsonElement.h"

#include <juce_core/juce_core.h>

namespace korvalund
{

// One parsed JSON text with the result of its last parse. The framework's JSON reader accepts an
// object or an array at the top level, and empty text as an empty document (a void root). A failed
// parse keeps the previous root. Text nested deeper than 64 arrays or objects is refused: it is
// outside input, and the framework's reader would recurse through it off the stack. Not thread-safe.
class JsonDocument
{
public:
    // An empty document whose parse result is the failure "No document parsed".
    JsonDocument();
    explicit JsonDocument(juce::CharPointer_UTF8 text);
    explicit JsonDocument(const char* utf8Text);
    explicit JsonDocument(const juce::String& text);
    // A missing or unreadable file reads as empty text.
    explicit JsonDocument(const juce::File& file);
    explicit JsonDocument(const juce::MemoryBlock& data);
    // Parses the value's text form: a value that holds JSON text gives that document.
    explicit JsonDocument(const juce::var& value);
    // The element's value becomes the root; the parse result is success.
    explicit JsonDocument(const JsonElement& element);

    juce::Result parse(juce::CharPointer_UTF8 text);
    juce::Result parse(const juce::String& text);
    juce::Result parse(const juce::File& file);
    juce::Result parse(const juce::MemoryBlock& data);

    const juce::Result& getParseResult() const noexcept { return parseResult; }
    bool parsedCorrectly() const noexcept { return parseResult.wasOk(); }

    // The root, sharing its objects with this document.
    JsonElement getDocumentElement() const;
    // Replaces the root; the parse result stays.
    void setDocumentElement(const JsonElement& element);
    void setDocumentElement(const juce::var& value);

    // The root as JSON text, on one line or in the multi-line layout (CRLF line ends), numbers
    // with at most 15 decimal places.
    juce::String toString(bool allOnOneLine) const;
    // The multi-line text as UTF-8 bytes, without a terminating zero.
    juce::MemoryBlock toMemoryBlock() const;
    // Replaces the file with the multi-line text: UTF-8 without a byte-order mark, CRLF line ends.
    juce::Result write(const juce::File& file) const;

    // Checks data fetched from a server (named `name` in the log) and parses it into the document.
    static juce::Result convertMemoryBlockToJson(
        const juce::MemoryBlock& data, JsonDocument& document, const juce::String& name);

private:
    juce::var root;
    juce::Result parseResult;
};

} // namespace korvalund
