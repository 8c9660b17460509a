// What the analytics code reads from outside: the saved-events file, the service's answer, the
// device id file, the consent file, the crash log and the remote configuration. The first byte
// picks the reader; none may crash or read out of bounds.
#include "korvalund/analytics/AnalyticsModel.h"
#include "korvalund/analytics/CountlyDestination.h"
#include "korvalund/analytics/CountlyEvent.h"
#include "korvalund/analytics/CountlyUser.h"
#include "korvalund/analytics/CrashLog.h"
#include "korvalund/documents/JsonDocument.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;

    const juce::MemoryBlock block(data + 1, size - 1);
    switch (data[0] % 6)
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
        case 3:
        {
            // The consent file: whatever it holds, the consent reads as one of the three answers.
            juce::ValueTree tree("Analytics");
            korvalund::analytics::Model model(tree);
            model.setConsent(korvalund::analytics::Model::Consent::granted);
            if (! model.readFromText(block.toString())
                && model.getConsent() != korvalund::analytics::Model::Consent::granted)
                std::abort();
            model.setSessionActive(! model.isSessionActive());
            break;
        }
        case 4:
        {
            const auto record = korvalund::analytics::parseCrashRecord(block.toString());
            if (! record.isVoid() && record.getDynamicObject() == nullptr)
                std::abort();
            break;
        }
        case 5:
        {
            // The remote configuration's answer, looked up as the fetcher does.
            const korvalund::JsonDocument document(block);
            if (const auto* object = document.getDocumentElement().getElement().getDynamicObject())
                (void)object->getProperty("name");
            break;
        }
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
