#include "vov/FirmwareBundle.h"

#include "utils/Bytes.h"
#include "utils/Digest.h"
#include "utils/Zip.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace firmwareBundleTests
{

namespace
{

namespace fw = vov::firmwareUpdate;

std::vector<std::byte> bytesOf(const std::string& text)
{
    std::vector<std::byte> bytes;
    for (const auto c : text)
        bytes.push_back(static_cast<std::byte>(c));
    return bytes;
}

struct BundleFixture
{
    std::vector<std::byte> image = bytesOf("image 3.0.9999.0");
    nlohmann::json manifest = { { "components",
        nlohmann::json::array({ { { "name", "App" }, { "segment", "App_Upgrade" }, { "file", "app.bin" },
            { "size", image.size() }, { "sha256", utils::toHexString(utils::sha256(image)) },
            { "conditions", { { "productId", "0x4E1D" } } } } }) } };
    utils::ZipContents files;

    std::vector<std::byte> archive()
    {
        files.emplace("manifest.json", bytesOf(manifest.dump()));
        files.emplace("app.bin", image);
        return utils::writeZip(files).value();
    }
};

TEST(FirmwareBundle, ReadsAComponentWhoseImageMatchesItsManifest)
{
    BundleFixture fixture;
    const auto bundle = fw::Bundle::deserialise(fixture.archive());
    ASSERT_TRUE(bundle.has_value()) << bundle.error().what();
    ASSERT_EQ(bundle->components.size(), 1u);
    const auto& component = bundle->components[0];
    EXPECT_EQ(component.name, "App");
    EXPECT_EQ(component.segment, vov::FirmwareSegment { "App_Upgrade" });
    EXPECT_EQ(component.image, fixture.image);
    EXPECT_EQ(fw::describeConditions(component.conditions), "productId == 0x4E1D");
}

TEST(FirmwareBundle, RefusesABundleWhoseImageOrManifestCannotBeTrusted)
{
    struct Case
    {
        const char* what;
        std::function<void(BundleFixture&)> spoil;
        const char* expectedText;
    };
    const Case cases[] = {
        { "image changed after hashing", [](BundleFixture& f) { f.image.back() = std::byte { 'x' }; },
            "does not match its SHA-256" },
        { "image shorter than listed", [](BundleFixture& f) { f.image.pop_back(); }, "bytes, not" },
        { "image missing", [](BundleFixture& f) { f.manifest["components"][0]["file"] = "../../etc/passwd"; },
            "is missing" },
        { "no components", [](BundleFixture& f) { f.manifest["components"] = nlohmann::json::array(); },
            "no components" },
        { "size of the wrong kind", [](BundleFixture& f) { f.manifest["components"][0]["size"] = -1; }, "\"size\"" },
        { "condition not a text", [](BundleFixture& f) { f.manifest["components"][0]["conditions"]["productId"] = 7; },
            "not a text" },
        { "manifest not JSON", [](BundleFixture& f) { f.files.emplace("manifest.json", bytesOf("{")); },
            "not a JSON object" },
    };
    for (const auto& c : cases)
    {
        BundleFixture fixture;
        c.spoil(fixture);
        const auto bundle = fw::Bundle::deserialise(fixture.archive());
        ASSERT_FALSE(bundle.has_value()) << c.what;
        EXPECT_NE(bundle.error().what().find(c.expectedText), std::string::npos)
            << c.what << ": " << bundle.error().what();
    }

    EXPECT_FALSE(fw::Bundle::deserialise(bytesOf("not a zip")).has_value());
    utils::ZipContents noManifest { { "app.bin", bytesOf("x") } };
    const auto bundle = fw::Bundle::deserialise(utils::writeZip(noManifest).value());
    ASSERT_FALSE(bundle.has_value());
    EXPECT_NE(bundle.error().what().find("no manifest.json"), std::string::npos);
}

TEST(FirmwareBundle, DescribesConditionsJoinedByCommas)
{
    EXPECT_EQ(fw::describeConditions({}), "");
    EXPECT_EQ(fw::describeConditions({ { "productId", "0x4E1D" }, { "hardwareRevision", "2" } }),
        "productId == 0x4E1D, hardwareRevision == 2");
}

} // namespace

} // namespace firmwareBundleTests
