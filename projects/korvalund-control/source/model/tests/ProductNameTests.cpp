/*
 * Checks how a product name is split into range, model and generation, and how an available device
 * stores that name. A tree holds the full text and not the parts, so reading a device has to split
 * the name again.
 */
#include "model/AvailableDevice.h"
#include "model/ProductName.h"

#include "TreeTestSupport.h"

#include <gtest/gtest.h>

namespace tamberly
{
namespace productNameTests
{

namespace
{

TEST(ProductName, SplitsIntoRangeModelAndGeneration)
{
    struct Case
    {
        const char* text;
        const char* range;
        const char* model;
        const char* generation;
        const char* full;
        const char* withoutGeneration;
    };
    // The text is cut at the first two whitespace characters, and the rest becomes the generation,
    // as with "4th Gen Pro". Two blanks in a row therefore give an empty model and make "Duon" the
    // generation. The full form joins the parts that are not empty with single blanks, so it can
    // differ from the input. Quotes do not hold words together.
    const Case cases[] = {
        { "Tamberly Duon 4th Gen", "Tamberly", "Duon", "4th Gen", "Tamberly Duon 4th Gen", "Tamberly Duon" },
        { "device", "device", "", "", "device", "device" },
        { "Zeq Zenth", "Zeq", "Zenth", "", "Zeq Zenth", "Zeq Zenth" },
        { "", "", "", "", "", "" },
        { "Tamberly  Duon", "Tamberly", "", "Duon", "Tamberly Duon", "Tamberly" },
        { "Tamberly Duon 4th Gen Pro", "Tamberly", "Duon", "4th Gen Pro", "Tamberly Duon 4th Gen Pro",
            "Tamberly Duon" },
        { "Tamberly\tDuon\n3rd", "Tamberly", "Duon", "3rd", "Tamberly Duon 3rd", "Tamberly Duon" },
        { "Tamberly Duon ", "Tamberly", "Duon", "", "Tamberly Duon", "Tamberly Duon" },
        { "\"Tamberly Duon\"", "\"Tamberly", "Duon\"", "", "\"Tamberly Duon\"", "\"Tamberly Duon\"" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const ProductName name { c.text };
        EXPECT_EQ(name.range, c.range);
        EXPECT_EQ(name.model, c.model);
        EXPECT_EQ(name.generation, c.generation);
        EXPECT_EQ(name.full(), c.full);
        EXPECT_EQ(name.withoutGeneration(), c.withoutGeneration);
    }
}

TEST(ProductName, ComparesWithTextByItsFullForm)
{
    EXPECT_TRUE(ProductName("device") == juce::String("device"));
    // The text is compared with the full form, which has one blank, so even the string the name
    // was built from can be unequal.
    EXPECT_FALSE(ProductName("Tamberly  Duon") == juce::String("Tamberly  Duon"));
    EXPECT_EQ(ProductName("Tamberly Duon"), ProductName("Tamberly Duon"));
    // Two product names compare by their parts: these have the same full form but split
    // differently.
    EXPECT_NE(ProductName("Tamberly Duon"), ProductName("Tamberly  Duon"));
    // A missing name stays missing instead of becoming an empty string.
    EXPECT_EQ(ProductName::withoutGeneration(std::nullopt), std::nullopt);
    EXPECT_EQ(ProductName::withoutGeneration(ProductName("Tamberly Duon 4th Gen")), juce::String("Tamberly Duon"));
}

TEST(AvailableDevice, SplitsTheStoredNameAgain)
{
    const AvailableDevice device { 0x8219, ProductName("Tamberly Duon 4th Gen"), "P9X0000001" };
    const auto node = device.toValueTree();
    EXPECT_EQ(node.getType().toString(), "AvailableDevice");
    EXPECT_EQ(node["productName"].toString(), "Tamberly Duon 4th Gen");
    const auto restored = AvailableDevice::fromValueTree(test::throughXml(node));
    ASSERT_TRUE(restored);
    EXPECT_EQ(*restored, device);
    EXPECT_EQ(restored->productName.generation, "4th Gen");
}

TEST(AvailableDevice, ANodeOfAnotherTypeOrMissingAPropertyReadsAsNothing)
{
    const auto node = AvailableDevice { 1, ProductName("A B"), "S" }.toValueTree();
    // Leaving out one property at a time shows that each of the three is required, with no default
    // filled in.
    for (const char* property : { "productId", "productName", "serialNumber" })
    {
        SCOPED_TRACE(property);
        auto incomplete = node.createCopy();
        incomplete.removeProperty(property, nullptr);
        EXPECT_EQ(AvailableDevice::fromValueTree(incomplete), std::nullopt);
    }
    juce::ValueTree other("Device");
    // The properties are complete here, so the node type alone causes the refusal.
    other.copyPropertiesFrom(node, nullptr);
    EXPECT_EQ(AvailableDevice::fromValueTree(other), std::nullopt);
}

} // namespace

} // namespace productNameTests
} // namespace tamberly
