/*
 * Looks up a display name and a download link for a device that this application does not support,
 * using its product id as the key. Two fixed tables supply the answers, and the link gets campaign
 * parameters before it is returned. Only the product id is stored in the tree; name and link are
 * looked up anew after reading.
 */
#include "model/UnsupportedDevice.h"
#include "vov/StoredNumber.h"

#include <map>

namespace tamberly
{

namespace
{

constexpr IdentifierConstant<"productId"> productIdProperty {};

constexpr const char* downloadsSite = "https://downloads.korvalund.com";

// The map is built on the first call and lives until the program ends, so the returned reference
// stays valid. Initialisation of a local static is thread-safe in C++.
const std::map<unsigned, juce::String>& getNames()
{
    static const std::map<unsigned, juce::String> names {
        { 0x4C12, "Tamberly Sefra 1st Gen" },
        { 0x4C02, "Tamberly Ocren 1st Gen" },
        { 0x4C04, "Tamberly Trelm 1st Gen" },
        { 0x4C14, "Tamberly Narvo 1st Gen" },
        { 0x4C0C, "Tamberly Vesk 1st Gen" },
        { 0x4E03, "Tamberly Sefra 2nd Gen" },
        { 0x4E04, "Tamberly Narvo 2nd Gen" },
        { 0x4E01, "Tamberly Vesk 2nd Gen" },
        { 0x4E06, "Vorsten Dalvo USB" },
        { 0x4E07, "Vorsten Tarvo USB" },
        { 0x4E08, "Vorsten Ostvo USB" },
        { 0x4E10, "Tamberly Duon 3rd Gen" },
        { 0x4E11, "Tamberly Pimo 3rd Gen" },
        { 0x4E12, "Tamberly Quarn 3rd Gen" },
        { 0x4E13, "Tamberly Ocren 3rd Gen" },
        { 0x4E14, "Tamberly Narvo 3rd Gen" },
        { 0x4E15, "Tamberly Vesk 3rd Gen" },
        { 0x4E0A, "Vorsten+ Dalvo" },
        { 0x4E0B, "Vorsten+ Tarvo" },
        { 0x4E0C, "Vorsten+ Ostvo" },
        { 0x4E16, "Pellmuth One" },
        { 0x4E17, "Pellmuth Two" },
        // Not USB products: a networked-audio card and the Thunderbolt interfaces, both behind
        // the PCIe/Thunderbolt driver.
        { 0x0101, "Quorvex Slotra" },
        { 0x0002, "Vorsten/Ulm Thunderbolt" },
    };
    return names;
}

// Holds fewer products than the name table: 0x4C02, for instance, has a name but no path. Each
// path starts with a slash because it is appended directly to the site's address.
const std::map<unsigned, juce::String>& getDownloadPaths()
{
    static const std::map<unsigned, juce::String> paths {
        { 0x4C12, "/korvalund/tamberly-1st-gen/tamberly-sefra-1st-gen" },
        { 0x4E03, "/korvalund/tamberly-2nd-gen/tamberly-sefra-2nd-gen" },
        { 0x4E04, "/korvalund/tamberly-2nd-gen/tamberly-narvo-2nd-gen" },
        { 0x4E01, "/korvalund/tamberly-2nd-gen/tamberly-vesk-2nd-gen" },
        { 0x4E06, "/korvalund/vorsten-usb/vorsten-dalvo-usb" },
        { 0x4E07, "/korvalund/vorsten-usb/vorsten-tarvo-usb" },
        { 0x4E08, "/korvalund/vorsten-usb/vorsten-ostvo-usb" },
        { 0x4E10, "/korvalund/tamberly-3rd-gen/tamberly-duon-3rd-gen" },
        { 0x4E11, "/korvalund/tamberly-3rd-gen/tamberly-pimo-3rd-gen" },
        { 0x4E12, "/korvalund/tamberly-3rd-gen/tamberly-quarn-3rd-gen" },
        { 0x4E13, "/korvalund/tamberly-3rd-gen/tamberly-ocren-3rd-gen" },
        { 0x4E14, "/korvalund/tamberly-3rd-gen/tamberly-narvo-3rd-gen" },
        { 0x4E15, "/korvalund/tamberly-3rd-gen/tamberly-vesk-3rd-gen" },
        { 0x4E0A, "/korvalund/vorsten/vorsten-dalvo" },
        { 0x4E0B, "/korvalund/vorsten/vorsten-tarvo" },
        { 0x4E0C, "/korvalund/vorsten/vorsten-ostvo" },
    };
    return paths;
}

} // namespace

// An empty result means the id is not in the table. The name is returned as a copy.
std::optional<juce::String> UnsupportedDevice::getName() const
{
    const auto& names = getNames();
    const auto found = names.find(productId);
    if (found == names.end())
        return std::nullopt;
    return found->second;
}

std::optional<juce::URL> UnsupportedDevice::getDownloadUrl() const
{
    const auto& paths = getDownloadPaths();
    const auto found = paths.find(productId);
    // No path means no link at all, so a caller cannot conclude from a known name that there is a
    // download.
    if (found == paths.end())
        return std::nullopt;
    // The path is joined to the site as plain text first, and the parameters are then added to the
    // finished URL.
    return withUtmParameters(juce::URL(juce::String(downloadsSite) + found->second));
}

juce::ValueTree UnsupportedDevice::toValueTree() const
{
    juce::ValueTree node(treeType);
    // juce::var has no unsigned integer type. The 64-bit one holds every 32-bit id without turning
    // large ones negative.
    node.setProperty(productIdProperty, static_cast<juce::int64>(productId), nullptr);
    return node;
}

std::optional<UnsupportedDevice> UnsupportedDevice::fromValueTree(const juce::ValueTree& node)
{
    if (! node.isValid() || ! node.hasType(treeType))
        return std::nullopt;
    // A missing or unreadable id becomes 0. That still yields a device, but 0 is in neither table,
    // so it has no name and no link.
    return UnsupportedDevice(static_cast<unsigned>(vov::storedNumber::toIntOr(node[productIdProperty], 0)));
}

// Each withParameter call returns a new URL, so the one passed in stays unchanged.
juce::URL withUtmParameters(const juce::URL& url)
{
    return url.withParameter("utm_source", "KD2")
        .withParameter("utm_medium", "Referral")
        .withParameter("utm_campaign", "Legacy KD1 Link");
}

} // namespace tamberly
