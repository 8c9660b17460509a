/*
 * Checks the answers a SystemDelegate gives when nothing overrides it: USB is supported, and a
 * product is accepted or refused by its id alone.
 */
#include "pal/SystemDelegate.h"

#include <gtest/gtest.h>

namespace systemDelegateTests
{

namespace
{

TEST(SystemDelegate, DefaultsAcceptUsbAndFilterProducts)
{
    Pal::SystemDelegate delegate;
    EXPECT_TRUE(delegate.supportsUsb());
    struct Case
    {
        std::uint32_t productId;
        bool supported;
    };
    // 0x4DFF and 0x4E00 are neighbours with opposite answers, so they pin that edge exactly.
    const Case cases[] = { { 0x4C02, true }, { 0x4C12, true }, { 0x4C1C, true }, { 0x4C10, false }, { 0x4C03, false },
        { 0x4DFF, false }, { 0x4E00, true }, { 0x4FFF, true }, { 0x0000, false }, { 0x8000, true } };
    for (const auto& c : cases)
        EXPECT_EQ(delegate.supportsUsbDevice(c.productId), c.supported) << std::hex << c.productId;
}

} // namespace

} // namespace systemDelegateTests
