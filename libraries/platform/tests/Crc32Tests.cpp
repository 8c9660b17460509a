#include "pal/Crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string_view>
#include <vector>

namespace crc32Tests
{

namespace
{

TEST(Crc32, CheckValueOfTheRegisterWithoutInversion)
{
    constexpr std::string_view text = "123456789";
    EXPECT_EQ(Pal::crc32(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), 0x2DFD2D88u);
    EXPECT_EQ(Pal::crc32(nullptr, 0), 0u);
}

// zlib (the library behind Python's zlib.crc32) inverts the register on entry and exit; started
// at 0xFFFFFFFF and inverted afterwards it computes the same register as the device.
TEST(Crc32, AgreesWithZlibOverRandomImages)
{
    std::mt19937 random(20240611);
    for (const std::size_t size : { 1u, 7u, 255u, 4096u, 100000u })
    {
        std::vector<std::uint8_t> image(size);
        for (auto& b : image)
            b = static_cast<std::uint8_t>(random());
        const auto reference = ::crc32(0xFFFFFFFFu, image.data(), static_cast<uInt>(size)) ^ 0xFFFFFFFFu;
        EXPECT_EQ(Pal::crc32(image.data(), size), reference) << size;

        // A CRC continued from a partial one is the CRC of the whole.
        const auto half = size / 2;
        EXPECT_EQ(Pal::crc32(image.data() + half, size - half, Pal::crc32(image.data(), half)), reference) << size;
    }
}

} // namespace

} // namespace crc32Tests
