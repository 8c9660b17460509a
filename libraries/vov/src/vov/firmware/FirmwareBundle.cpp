/*
 * Unpacks a ZIP archive and builds a bundle from its manifest, matching each listed component to
 * an image in the archive. The helpers report a problem by throwing through fail, and deserialise
 * is the one place that turns this into an error result. It is all or nothing: one bad component
 * means no bundle.
 */
#include "vov/FirmwareBundle.h"

#include "utils/Bytes.h"
#include "utils/Digest.h"
#include "utils/Zip.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <limits>
#include <stdexcept>

namespace vov::firmwareUpdate
{

namespace
{

constexpr auto manifestName = "manifest.json";

[[noreturn]] void fail(const std::string& message)
{
    throw std::runtime_error("Invalid firmware bundle: " + message);
}

// Returns a reference into the given object, which must therefore outlive its use. The kind must
// match exactly, so a null where a text is wanted is refused like a missing field.
const nlohmann::json& field(const nlohmann::json& object, const char* name, nlohmann::json::value_t type)
{
    const auto found = object.find(name);
    if (found == object.end() || found->type() != type)
        fail(fmt::format("the field \"{}\" is missing or of the wrong kind", name));
    return *found;
}

std::string textField(const nlohmann::json& object, const char* name)
{
    auto text = field(object, name, nlohmann::json::value_t::string).get<std::string>();
    if (text.empty())
        fail(fmt::format("the field \"{}\" is empty", name));
    return text;
}

// Conditions are optional: without the field the list is empty. If the field is there, each of its
// values must be a text, or the whole bundle is refused.
Conditions readConditions(const nlohmann::json& component)
{
    Conditions conditions;
    const auto found = component.find("conditions");
    if (found == component.end())
        return conditions;
    if (! found->is_object())
        fail("the field \"conditions\" is not an object");
    for (const auto& [name, value] : found->items())
    {
        if (! value.is_string())
            fail(fmt::format("the condition \"{}\" is not a text", name));
        conditions.emplace_back(name, value.get<std::string>());
    }
    return conditions;
}

BundleComponent readComponent(const nlohmann::json& component, utils::ZipContents& files)
{
    if (! component.is_object())
        fail("a component is not an object");
    BundleComponent result;
    result.name = textField(component, "name");
    result.segment = FirmwareSegment { textField(component, "segment") };
    const auto file = textField(component, "file");
    const auto& size = component.find("size");
    // Checked here rather than through field, as it must be a whole number of zero or more: the
    // parser stores -5 as signed and 12.0 as floating, and both are refused.
    if (size == component.end() || ! size->is_number_unsigned())
        fail("the field \"size\" is missing or of the wrong kind");
    const auto expectedHash = textField(component, "sha256");
    result.conditions = readConditions(component);

    const auto entry = files.find(file);
    if (entry == files.end())
        fail(fmt::format("the image \"{}\" of \"{}\" is missing", file, result.name));
    // Compared before the hash is worked out, so an image of the wrong length is reported with
    // both sizes rather than as a mismatch.
    if (entry->second.size() != size->get<std::uint64_t>())
        fail(fmt::format(
            "the image of \"{}\" has {} bytes, not {}", result.name, entry->second.size(), size->get<std::uint64_t>()));
    // Needed besides the size check, which an empty image passes when the manifest also says 0.
    if (entry->second.empty())
        fail(fmt::format("the image of \"{}\" is empty", result.name));
    const auto hash = utils::toHexString(utils::sha256(entry->second));
    // Compared as text, so the manifest must spell the digest just as toHexString writes it.
    if (hash != expectedHash)
        fail(fmt::format("the image of \"{}\" does not match its SHA-256", result.name));
    // Two components may name one entry: the second one copies it.
    result.image = entry->second;
    return result;
}

} // namespace

utils::expected<Bundle, utils::Error> Bundle::deserialise(std::span<const std::byte> bytes)
{
    try
    {
        auto files = utils::readZip(bytes);
        // The error is one of several types; only an unreadable entry has a name to report, and
        // any other reads as not being an archive.
        if (! files)
            fail(std::visit(
                [](const auto& e)
                {
                    if constexpr (std::is_same_v<std::decay_t<decltype(e)>, utils::FailedToReadFile>)
                        return fmt::format("the entry \"{}\" cannot be read", e.name);
                    else
                        return std::string("not a ZIP archive");
                },
                files.error()));

        const auto manifestEntry = files->find(manifestName);
        if (manifestEntry == files->end())
            fail("no manifest.json");
        const auto& manifestBytes = manifestEntry->second;
        // Parsed between two pointers, because the entry's bytes need not end in a zero. The last
        // argument turns exceptions off, so broken JSON comes back as a discarded value, which the
        // next check catches.
        const auto manifest = nlohmann::json::parse(reinterpret_cast<const char*>(manifestBytes.data()),
            reinterpret_cast<const char*>(manifestBytes.data() + manifestBytes.size()), nullptr, false);
        if (manifest.is_discarded() || ! manifest.is_object())
            fail("manifest.json is not a JSON object");

        // Refers into manifest, which stays alive until the loop below has finished.
        const auto& components = field(manifest, "components", nlohmann::json::value_t::array);
        if (components.empty())
            fail("the manifest lists no components");
        Bundle bundle;
        for (const auto& component : components)
            bundle.components.push_back(readComponent(component, *files));
        return bundle;
    }
    catch (const std::exception& e)
    {
        // Also catches what the JSON library or an allocation throws, so those reach the caller as
        // an error result too.
        return utils::unexpected(utils::error(e.what()));
    }
}

// Two conditions a = 1 and b = 2 give "a == 1, b == 2"; an empty list gives an empty text.
std::string describeConditions(const Conditions& conditions)
{
    std::string text;
    for (const auto& [name, value] : conditions)
    {
        if (! text.empty())
            text += ", ";
        text += fmt::format("{} == {}", name, value);
    }
    return text;
}

} // namespace vov::firmwareUpdate
