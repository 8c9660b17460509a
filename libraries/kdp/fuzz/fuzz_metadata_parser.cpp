// Any text a device hands over as its metadata must end as members, failed members or the JSON
// library's documented errors: never a crash, a hang, or a member whose layout breaks the
// guarantees the value codec relies on.
#include "kdp/appspace/MetadataParser.h"
#include "kdp/metadata/Metadata.h"
#include "kdp/metadata/MetadataReader.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <unordered_set>

namespace
{
using namespace kdp;

// Every struct field lies inside its struct and no type outgrows its bytes.
void checkLayout(const appspace::Type& type, std::uint64_t bytes, std::unordered_set<const void*>& checked)
{
    // Runs before the check for structs already seen, so a struct met again is still measured
    // against the bytes of its new place.
    if (appspace::getSize(type) > bytes)
        std::abort();
    if (const auto* array = std::get_if<appspace::Array>(&type.variant()))
    {
        if (array->count() <= 0)
            std::abort();
        // The element of a bit array is allowed one byte. Any other element is given its own size,
        // so the size check passes at once and the call serves to reach the types nested inside.
        const auto elementBytes = array->isBitArray() ? 1 : appspace::getSize(array->elementType());
        checkLayout(array->elementType(), elementBytes, checked);
    }
    else if (const auto* structure = std::get_if<appspace::Struct>(&type.variant()))
    {
        // The address of the field list identifies a struct already walked. Where structs share a
        // list, this keeps the work from doubling per level: 30 levels with two fields each of the
        // level below would otherwise take about 2^30 visits.
        if (! checked.insert(&structure->fields()).second)
            return;
        for (const auto& field : structure->fields())
        {
            // The offset is tested first so that the unsigned subtraction cannot wrap, and no sum
            // is formed that could overflow. In a struct of 8 bytes, a field at offset 6 with size
            // 4 aborts, as 4 > 2.
            if (field.offset > structure->size() || field.size > structure->size() - field.offset)
                std::abort();
            checkLayout(field.type, field.size, checked);
        }
    }
    else if (const auto* bits = std::get_if<appspace::NamedBitSet>(&type.variant()))
    {
        for (const auto& [index, name] : *bits)
            if (index >= 32)
                std::abort();
    }
}

// Only the JSON library's exceptions are swallowed; any other exception leaves the fuzz target and
// counts as a finding.
template <typename F>
void ignoringJsonErrors(F&& f)
{
    try
    {
        f();
    }
    catch (const nlohmann::json::exception&)
    {
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Optional, because the document is made inside the lambda but used after it. If the
    // constructor throws, it stays empty and the input ends there.
    std::optional<metadata::Metadata> document;
    ignoringJsonErrors([&] { document.emplace(text); });
    if (! document)
        return 0;

    const appspace::MetadataParser parser(*document);
    // The outer wrapper covers listing the names, the inner one a single member, so a JSON error
    // in one member does not keep the rest from being checked.
    ignoringJsonErrors(
        [&]
        {
            for (const auto& name : parser.getAppSpaceMemberNames())
                ignoringJsonErrors(
                    [&]
                    {
                        const auto member = parser.parseAppSpaceMember(name);
                        if (! member)
                            return;
                        // A new set for each member: addresses are only unique while the member
                        // lives, and a reused one would make checkLayout skip a struct it never
                        // saw.
                        std::unordered_set<const void*> checked;
                        checkLayout(member->type, member->size(), checked);
                        (void)appspace::getName(member->type);
                        (void)appspace::getArrayShape(member->type);
                    });
        });
    // Each getter has its own wrapper, so one that throws does not hide the next. The calls after
    // the last wrapper run bare: there, even a JSON exception is a finding.
    ignoringJsonErrors([&] { (void)parser.getParameterBufferMemberNames(); });
    ignoringJsonErrors([&] { (void)parser.getSaveToFlashDeferredNotification(); });
    ignoringJsonErrors([&] { (void)metadata::getSources(*document); });
    ignoringJsonErrors([&] { (void)metadata::getDestinations(*document); });
    ignoringJsonErrors([&] { (void)metadata::getStereoSources(*document); });
    ignoringJsonErrors([&] { (void)metadata::getMixes(*document); });
    ignoringJsonErrors([&] { (void)metadata::getClocks(*document); });
    ignoringJsonErrors([&] { (void)metadata::getAvailableSampleRates(*document); });
    ignoringJsonErrors([&] { (void)metadata::getAppSpaceSize(*document); });
    (void)metadata::getProductName(*document);
    (void)metadata::patchMissingClientNotificationForChannelLinkMember(
        metadata::patchMissingClientNotificationForEspSpace(*document));
    (void)document->toString();
    return 0;
}
