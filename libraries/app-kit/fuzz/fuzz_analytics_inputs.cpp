// What the analytics code reads from outside: the saved-events file, the service's answer and the
// device id file. The first byte picks the reader; none may crash or read out of bounds.
#include "korvalund/CountlyDestination.h"
#include "korvalund/CountlyEvent.h"
#include "korvalund/CountlyUser.h"
#include "korvalund/JsonDocument.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;

    const juce::MemoryBlock block(data + 1, size - 1);
    switch (data[0] % 3)
    {
        case 0:
        {
            const korvalund::JsonDocument document(block);
            if (! document.parsedCorrectly())
                return 0;
            const auto queue = korvalund::analytics::eventQueueFromJson(document.getDocumentElement().getElement());
            for (const auto& event : queue)
                (void)korvalund::analytics::CountlyEvent(event).asJson();
            break;
        }
        case 1:
            // The service's answer is judged on at most 128 bytes.
            (void)korvalund::analytics::responseReportsSuccess(
                juce::MemoryBlock(block.getData(), std::min<size_t>(block.getSize(), 128)));
            break;
        default:
        {
            const auto uuid = korvalund::analytics::uuidFromText(block.toString());
            if (! uuid.isNull() && korvalund::analytics::uuidFromText(uuid.toDashedString()) != uuid)
                std::abort();
            break;
        }
    }
    return 0;
}
