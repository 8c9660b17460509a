#pragma once

// One device's metadata document, parsed once and shared by every copy. The free functions read
// the document's device section (channels, mixes, clocks) into records; they read the document
// on every call and keep nothing.

#include "kdp/metadata/MetadataRecords.h"
#include "utils/Hertz.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kdp::metadata
{

// Immutable after construction, so copies may be read on any thread at once.
class Metadata
{
public:
    // The empty document {}.
    Metadata();
    // Strict JSON (no comments); invalid text raises the JSON library's parse error.
    explicit Metadata(std::string_view text);

    static Metadata fromJSON(nlohmann::json document);

    // Compact JSON, keys in ascending byte order.
    std::string toString() const;
    const nlohmann::json& asJson() const noexcept { return *document; }

private:
    explicit Metadata(std::shared_ptr<const nlohmann::json> document);

    std::shared_ptr<const nlohmann::json> document;
};

std::optional<std::string> getProductName(const Metadata& metadata);
std::vector<Channel> getSources(const Metadata& metadata);
std::vector<Channel> getDestinations(const Metadata& metadata);
std::vector<StereoPair> getStereoSources(const Metadata& metadata);
std::vector<StereoPair> getStereoDestinations(const Metadata& metadata);
std::vector<Mix> getMixes(const Metadata& metadata);
std::vector<Clock> getClocks(const Metadata& metadata);
std::vector<utils::Hertz> getAvailableSampleRates(const Metadata& metadata);
std::optional<Channel> getSource(const Metadata& metadata, std::string_view name);

// Null when the document has no such key.
const nlohmann::json* getDeviceSection(const Metadata& metadata);
const nlohmann::json* getDeviceSectionProperty(const Metadata& metadata, std::string_view key);

// The end of the furthest app-space member, 0 without members.
std::uint64_t getAppSpaceSize(const Metadata& metadata);

// From the first ASCII digit to the end: "Analogue 1" gives "1", "Mix A" the empty text.
std::string getShortNameFromName(std::string_view name);

AppSpaceField getAppSpaceFieldForControl(const nlohmann::json& control);
ControlMap buildControlMapForChannel(const nlohmann::json& channel);

} // namespace kdp::metadata
