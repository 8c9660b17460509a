// Downloaded data and files parsed as JSON documents: no crash or read out of bounds, and a
// parsed object or array written out reads back to the same text.
#include "korvalund/documents/JsonDocument.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    korvalund::JsonDocument document;
    const juce::MemoryBlock block(data, size);
    if (! korvalund::JsonDocument::convertMemoryBlockToJson(block, document, "fuzz").wasOk())
        return 0;

    const auto root = document.getDocumentElement();
    if (auto* object = root.getElement().getDynamicObject())
    {
        for (const auto& property : object->getProperties())
        {
            const auto name = property.name.toString();
            root.getStringAttribute(name);
            root.getIntAttribute(name);
            root.getInt64Attribute(name);
            root.getStringArrayAttribute(name);
            root.getChildArray(name);
            root.getUuidAttribute(name, true);
            root.getURLAttribute(name, true);
        }
    }

    // An empty document writes "null", which is no document to read back.
    if (! root.getElement().isObject() && ! root.getElement().isArray())
        return 0;
    const auto text = document.toString(false);
    const korvalund::JsonDocument again(text);
    if (! again.parsedCorrectly() || again.toString(false) != text)
        std::abort();
    return 0;
}
