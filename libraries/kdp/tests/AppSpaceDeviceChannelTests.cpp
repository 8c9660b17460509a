/*
 * Checks the channel that turns app-space reads, writes and notifications into vendor commands,
 * and the device that AppSpaceDeviceBuilder builds on the same transport. Each fixture test gets
 * its own emulated device with 4096 bytes of patterned memory and no member regions. A test issues
 * a request, then compares the commands in the emulator's journal, the memory or the error text
 * with what it expects. The journal keeps growing, so tests clear it between steps that are
 * compared separately.
 */
#include "AppSpaceFixture.h"

#include "kdp/AppSpaceDeviceBuilder.h"
#include "kdp/appspace/DeviceCommunications.h"

#include "deviceemulator/Fault.h"

#include <gtest/gtest.h>

#include <numeric>

namespace appSpaceDeviceChannelTests
{

using namespace kdp::appspace;
using namespace appspacetest;
using deviceemulator::Fault;

namespace
{

constexpr auto vendor = Pal::dcp::category::vendor;

class AppSpaceChannelTest : public ::testing::Test
{
protected:
    // Byte n holds n modulo 256, so offset 300 holds 44. A read from a wrong offset shows up as
    // wrong data unless it is off by a multiple of 256.
    AppSpaceChannelTest()
    {
        std::vector<std::uint8_t> pattern(4096);
        std::iota(pattern.begin(), pattern.end(), std::uint8_t(0));
        device.memory->writeSilently(0, pattern);
    }

    // The emulator hands out uint8_t while slices hold std::byte, so the expected memory is
    // converted here before the two are compared.
    std::vector<std::byte> memoryBytes(std::size_t offset, std::size_t size) const
    {
        std::vector<std::byte> result;
        for (const auto b : device.memory->read(offset, size))
            result.push_back(static_cast<std::byte>(b));
        return result;
    }

    // Must stay declared before the channel, which is constructed from this device: members are
    // initialised in this order and destroyed in the reverse one.
    EmulatedAppSpaceDevice device { deviceemulator::AppSpaceLayout { 4096, {}, std::nullopt } };
    DeviceCommunications channel { *device.device };
};

// A user-message enum naming the given save-to-flash ids.
kdp::metadata::Metadata withFlashIds(const char* enumerators)
{
    // The joined text is a temporary string, and its c_str() stays valid until document returns
    // because temporaries live to the end of the full expression.
    return document("{}", "{}",
        (std::string(R"({"eDEV_KDP_USER_MESSAGE_TYPE": {"type": "uint32", "enumerators": )") + enumerators + "}}")
            .c_str());
}

} // namespace

// Ranges exclude their end, and chunks are counted from the start of the range, not from multiples
// of the chunk size. So [10, 1034) is exactly one chunk of 1024 and one byte more starts a second.
// An empty range gives one empty chunk rather than none.
TEST(AppSpaceChannel, ChunksAreContiguousAndBounded)
{
    struct Case
    {
        AppSpaceRange range;
        unsigned long chunkSize;
        std::vector<AppSpaceRange> expected;
    };
    const Case cases[] = {
        { { 0, 2500 }, 1024, { { 0, 1024 }, { 1024, 2048 }, { 2048, 2500 } } },
        { { 100, 100 }, 1024, { { 100, 100 } } },
        { { 10, 1034 }, 1024, { { 10, 1034 } } },
        { { 10, 1035 }, 1024, { { 10, 1034 }, { 1034, 1035 } } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(chunkRange(c.range, c.chunkSize), c.expected);
}

// 2500 bytes go out as 1024 + 1024 + 452 and come back as one slice. An empty range still costs
// one read command with a count of 0.
TEST_F(AppSpaceChannelTest, ReadsInChunksOf1024Bytes)
{
    const auto slice = channel.getAppSpaceSlice({ 0, 2500 });
    ASSERT_TRUE(slice) << slice.error().what();
    EXPECT_EQ(slice->offset, 0u);
    EXPECT_EQ(slice->bytes, memoryBytes(0, 2500));
    EXPECT_EQ(device.wire(),
        (std::vector<WireRecord> { readRecord(0, 1024), readRecord(1024, 1024), readRecord(2048, 452) }));

    device.clearWire();
    const auto empty = channel.getAppSpaceSlice({ 100, 100 });
    ASSERT_TRUE(empty) << empty.error().what();
    EXPECT_EQ(*empty, (Slice { 100, {} }));
    EXPECT_EQ(device.wire(), (std::vector<WireRecord> { readRecord(100, 0) }));
}

// The limit is on the whole request: 8 bytes of offset and count plus 1016 of data make 1024. With
// 1017 bytes from offset 40 the last byte goes alone to 40 + 1016 = 1056. An empty slice still
// sends its header.
TEST_F(AppSpaceChannelTest, WritesInPiecesOf1016Bytes)
{
    const std::vector<std::byte> data(1017, std::byte { 0xA5 });
    ASSERT_TRUE(channel.setAppSpaceSlice({ 40, { data.begin(), data.begin() + 1016 } }));
    const auto one = device.wire();
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].request.size(), 1024u);
    EXPECT_EQ(one[0], writeRecord(40, std::vector<std::uint8_t>(1016, 0xA5)));

    device.clearWire();
    ASSERT_TRUE(channel.setAppSpaceSlice({ 40, data }));
    EXPECT_EQ(device.wire(),
        (std::vector<WireRecord> {
            writeRecord(40, std::vector<std::uint8_t>(1016, 0xA5)), writeRecord(1056, { 0xA5 }) }));
    EXPECT_EQ(memoryBytes(40, 1017), data);

    device.clearWire();
    ASSERT_TRUE(channel.setAppSpaceSlice({ 7, {} }));
    EXPECT_EQ(device.wire(), (std::vector<WireRecord> { writeRecord(7, {}) }));
}

// Id 0 succeeds without sending anything, so callers may pass it on for members that have no id.
TEST_F(AppSpaceChannelTest, NotifiesEveryIdButZero)
{
    ASSERT_TRUE(channel.notifyDevice({ 0 }));
    EXPECT_TRUE(device.wire().empty());
    ASSERT_TRUE(channel.notifyDevice({ 5 }));
    EXPECT_EQ(device.wire(), (std::vector<WireRecord> { notifyRecord(5) }));
    EXPECT_EQ(device.memory->getReceivedNotifications(), (std::vector<std::uint32_t> { 5 }));
}

TEST_F(AppSpaceChannelTest, ARefusedOrShortCommandIsAFailure)
{
    // after(1) lets the first matching command through, so the fault meets the second chunk and
    // the message names that chunk's range, not the whole request.
    device.emulator->injectFault(Fault::status(0x42).on(vendor, deviceemulator::appSpaceRead).after(1));
    EXPECT_EQ(messageOf(channel.getAppSpaceSlice({ 0, 2500 })),
        "App space read of bytes [1024, 2048) failed with DCP status 0x42");

    device.emulator->injectFault(Fault::truncatedResponse(3).on(vendor, deviceemulator::appSpaceRead));
    EXPECT_EQ(messageOf(channel.getAppSpaceSlice({ 8, 16 })), "App space read of bytes [8, 16) returned 3 of 8 bytes");

    // The second piece is refused: the first went out, nothing after it.
    device.clearWire();
    // 2100 bytes make pieces of 1016, 1016 and 68. The refused second piece is in the journal as
    // well, hence two records, and the third is not sent.
    device.emulator->injectFault(Fault::status(0x12).on(vendor, deviceemulator::appSpaceWrite).after(1));
    EXPECT_EQ(messageOf(channel.setAppSpaceSlice({ 0, std::vector<std::byte>(2100) })),
        "App space write of bytes [1016, 2032) failed with DCP status 0x12");
    EXPECT_EQ(device.wire().size(), 2u);

    device.emulator->injectFault(Fault::status(0x13).on(vendor, deviceemulator::appSpaceNotify));
    EXPECT_EQ(messageOf(channel.notifyDevice({ 9 })), "App space notification 9 failed with DCP status 0x13");

    // Offsets travel as 32 bits: a range beyond them would address other bytes.
    EXPECT_FALSE(channel.getAppSpaceSlice({ 0xFFFFFFFFul, 0x100000001ul }));
    // The second of these two bytes would sit at 0x100000000, which no longer fits in 32 bits.
    EXPECT_FALSE(channel.setAppSpaceSlice({ 0xFFFFFFFFul, std::vector<std::byte>(2) }));
}

// Device refusals come back as error results, but an exception thrown by the transport is not
// turned into one. Callers have to be ready for both.
TEST_F(AppSpaceChannelTest, TransportExceptionsPassThrough)
{
    device.emulator->injectFault(Fault::exception("cable pulled").on(vendor));
    EXPECT_THROW((void)channel.getAppSpaceSlice({ 0, 4 }), std::runtime_error);
}

// Here a write and its notification are separate calls: setAppSpace sends just the bytes, and the
// id 3 goes out because the test asks for it.
TEST_F(AppSpaceChannelTest, BuiltDeviceCarriesTheCommandsAndTheMetadata)
{
    const auto metadata = withFlashIds(R"({"eMSG_FLASH_CTRL": 20})");
    auto built = kdp::AppSpaceDeviceBuilder(*device.device, metadata).build();
    EXPECT_EQ(built->getMetadata().toString(), metadata.toString());

    const auto slice = built->getAppSpace({ 4, 8 });
    ASSERT_TRUE(slice);
    EXPECT_EQ(slice->bytes, memoryBytes(4, 4));
    ASSERT_TRUE(built->setAppSpace({ 4, bytes({ 1, 2 }) }));
    ASSERT_TRUE(built->notify({ 3 }));
    EXPECT_EQ(device.wire(), (std::vector<WireRecord> { readRecord(4, 4), writeRecord(4, { 1, 2 }), notifyRecord(3) }));
}

// Immediate saving needs eMSG_FLASH_CTRL. Deferred saving takes eMSG_FLASH_CTRL_DEFERRED first and
// falls back to eMSG_FLASH_CTRL_ASYNC, so with both present 21 is sent and not 22. Neither kind
// borrows the other's id; without its own it fails and notifies nobody.
TEST_F(AppSpaceChannelTest, SavesToFlashWithTheIdsTheMetadataNames)
{
    const std::string missing = "Failed to find save-to-flash notification. Make sure your firmware is up-to-date "
                                "and supports save-to-flash.";
    struct Case
    {
        const char* enumerators;
        // Compared with messageOf, so it holds either "succeeded" or the full error text.
        std::string immediate;
        std::vector<std::uint32_t> immediateIds;
        std::string deferred;
        std::vector<std::uint32_t> deferredIds;
    };
    const Case cases[] = {
        { R"({})", missing, {}, missing, {} },
        { R"({"eMSG_FLASH_CTRL": 20})", "succeeded", { 20 }, missing, {} },
        { R"({"eMSG_FLASH_CTRL_ASYNC": 22})", missing, {}, "succeeded", { 22 } },
        { R"({"eMSG_FLASH_CTRL_ASYNC": 22, "eMSG_FLASH_CTRL_DEFERRED": 21})", missing, {}, "succeeded", { 21 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.enumerators);
        auto built = kdp::AppSpaceDeviceBuilder(*device.device, withFlashIds(c.enumerators)).build();
        // The emulated memory is shared by all cases and both calls, so ids received earlier have
        // to be cleared before each save.
        device.memory->clearReceivedNotifications();
        const auto immediate = built->saveToFlashImmediate();
        EXPECT_EQ(messageOf(immediate), c.immediate);
        if (! immediate)
        {
            EXPECT_TRUE(immediate.error().is<kdp::SaveToFlashError>());
        }
        EXPECT_EQ(device.memory->getReceivedNotifications(), c.immediateIds);

        device.memory->clearReceivedNotifications();
        EXPECT_EQ(messageOf(built->saveToFlashDeferred()), c.deferred);
        EXPECT_EQ(device.memory->getReceivedNotifications(), c.deferredIds);
    }
}

// Of two strategies the last one set wins, and it wins over id 21 from the metadata too: the
// strategy's own error comes back and no notification reaches the device.
TEST_F(AppSpaceChannelTest, ADeferredStrategyReplacesTheDeferredId)
{
    int calls = 0;
    kdp::AppSpaceDeviceBuilder builder(*device.device, withFlashIds(R"({"eMSG_FLASH_CTRL_DEFERRED": 21})"));
    builder
        .withDeferredSaveToFlashStrategy(
            [&](kdp::AppSpace::Device&) -> utils::Result<void> { return utils::unexpected(utils::error("first")); })
        .withDeferredSaveToFlashStrategy(
            [&](kdp::AppSpace::Device&) -> utils::Result<void>
            {
                ++calls;
                return utils::unexpected(utils::error("emulated save failed"));
            });
    auto built = builder.build();
    EXPECT_EQ(messageOf(built->saveToFlashDeferred()), "emulated save failed");
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(device.memory->getReceivedNotifications().empty());
}

} // namespace appSpaceDeviceChannelTests
