/*
 * Compares the clocks reported for a device with a description that lists two of them, 1 and 2.
 * Each test sets the source and lock state directly on a ClockedDevice, which also counts its
 * reads, so the tests fix when the device is asked as well as what comes out.
 */
#include "vov/device/DeviceClocks.h"

#include "ClockedDevice.h"
#include "EmulatedDeviceFixture.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace deviceClockTests
{

namespace
{

using Lock = vov::Clock::LockStatus;

using testdevice::ClockedDevice;

class DeviceClocks : public EmulatedDeviceFixture
{
protected:
    ClockedDevice device { emulator };
    const kdp::metadata::Metadata metadata
        = kdp::metadata::Metadata::fromJSON({ { kdp::metadata::identifiers::deviceSpecification,
            { { "clocks", { { { "name", "Internal" }, { "id", 1 } }, { { "name", "S/PDIF" }, { "id", 2 } } } } } } });
};

TEST_F(DeviceClocks, OnlyTheActiveClockCarriesALockStatus)
{
    struct Case
    {
        std::uint32_t source;
        bool locked;
        std::optional<Lock> internal;
        std::optional<Lock> spdif;
    };
    // Source 7 matches neither described clock, so neither carries a status although the device
    // reports a lock.
    const Case cases[] = {
        { 2, false, std::nullopt, Lock::unlocked },
        { 2, true, std::nullopt, Lock::locked },
        { 1, true, Lock::locked, std::nullopt },
        { 7, true, std::nullopt, std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.source);
        device.clockSource = c.source;
        device.locked = c.locked;
        EXPECT_EQ(vov::getClocksFromDevice(device, metadata),
            (vov::Clocks {
                { vov::Clock::Id { 1 }, "Internal", c.internal }, { vov::Clock::Id { 2 }, "S/PDIF", c.spdif } }));
    }
}

TEST_F(DeviceClocks, TheClockSourceIsTheActiveClockOrNone)
{
    device.clockSource = 2;
    device.locked = false;
    EXPECT_EQ(vov::getClockSourceFromDevice(device, metadata),
        (vov::Clock { vov::Clock::Id { 2 }, "S/PDIF", Lock::unlocked }));
    EXPECT_EQ(device.clockSourceReads, 1);
    EXPECT_EQ(device.lockReads, 1);

    device.clockSource = 7;
    EXPECT_EQ(vov::getClockSourceFromDevice(device, metadata), std::nullopt);
    // Still 1 from the first half: the lock is not read when the source is no described clock.
    EXPECT_EQ(device.lockReads, 1);
}

TEST_F(DeviceClocks, TheActivePredicateReadsTheSourceWhenItIsMade)
{
    device.clockSource = 1;
    // Source 1 is read and kept here. The change to 2 below goes unseen, and calling the predicate
    // twice adds no read.
    const auto isActive = vov::isActiveClockSource(device);
    device.clockSource = 2;

    EXPECT_TRUE(isActive({ vov::Clock::Id { 1 }, "Internal", std::nullopt }));
    EXPECT_FALSE(isActive({ vov::Clock::Id { 2 }, "S/PDIF", std::nullopt }));
    EXPECT_EQ(device.clockSourceReads, 1);
}

} // namespace

} // namespace deviceClockTests
