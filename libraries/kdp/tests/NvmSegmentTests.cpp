/*
 * Drives NvmSegmentFacade through a retrying proxy against an emulated device, then checks the
 * returned value or error text and what reached the device. A facade is bound to a segment by
 * name; the name must resolve to an index before any transfer. Faults are injected per protocol
 * command, and the fixture's journal and recorded sleeps show how often the layers below tried.
 */
#include "ProxyFixture.h"

#include "kdp/NvmSegmentFacade.h"
#include "pal/DcpProtocol.h"

namespace nvmSegmentTests
{

using namespace deviceemulator;
using kdp::NvmSegmentFacade;
namespace dcp = Pal::dcp;

namespace
{

// Takes ints because std::byte has no implicit conversion from a number, so a plain list of
// literals could not fill the vector.
std::vector<std::byte> bytesOf(std::initializer_list<int> values)
{
    std::vector<std::byte> bytes;
    for (auto v : values)
        bytes.push_back(static_cast<std::byte>(v));
    return bytes;
}

class NvmSegments : public ProxyFixture
{
protected:
    void SetUp() override
    {
        // Adds a segment that exists but holds no bytes, for the download test that needs a
        // successful transfer of nothing.
        state([](DeviceState& s) { s.nvm.segments.push_back({ "Empty", {} }); });
        start();
    }

    std::vector<std::uint8_t> segment(std::size_t index) const
    {
        // Returns a copy taken from the emulator's state, so it shows the stored bytes without
        // going through the facade under test.
        return emulator->getState().nvm.segments[index].bytes;
    }
};

TEST_F(NvmSegments, PresetsNameTheSegments)
{
    EXPECT_EQ(NvmSegmentFacade::appUpgrade(*proxy).getName(), "App_Upgrade");
    EXPECT_EQ(NvmSegmentFacade::appSettings(*proxy).getName(), "App_Settings");
    EXPECT_EQ(NvmSegmentFacade::appEnv(*proxy).getName(), "App_Env");
}

TEST_F(NvmSegments, UnknownNameSendsNothing)
{
    NvmSegmentFacade facade(*proxy, "App_Missing");
    EXPECT_EQ(facade.download().error().what(), "invalid segment index");
    EXPECT_EQ(facade.update(bytesOf({ 1 })).error().what(), "invalid segment index");
    EXPECT_EQ(facade.erase().error().what(), "invalid segment index");
    // The unknown name is caught before any command goes out, which matters most for update and
    // erase.
    EXPECT_TRUE(emulator->getJournal().empty());
}

TEST_F(NvmSegments, DownloadWholeOrPartial)
{
    auto facade = NvmSegmentFacade::appEnv(*proxy);
    const auto whole = facade.download();
    ASSERT_TRUE(whole);
    ASSERT_EQ(whole->size(), 4096u);
    EXPECT_EQ(std::to_integer<char>((*whole)[0]), 's');
    // A size below the segment's gives just that many bytes. Zero means the whole segment, and
    // anything larger is cut to its 4096 bytes, even a size that needs more than 32 bits.
    EXPECT_EQ(facade.downloadPartial(75)->size(), 75u);
    EXPECT_EQ(facade.downloadPartial(0)->size(), 4096u);
    EXPECT_EQ(facade.downloadPartial(100000)->size(), 4096u);
    EXPECT_EQ(facade.downloadPartial(std::size_t { 1 } << 40)->size(), 4096u);
}

TEST_F(NvmSegments, DownloadFailures)
{
    // The transfer itself succeeds here; an empty result is turned into an error of its own.
    EXPECT_EQ(NvmSegmentFacade(*proxy, "Empty").download().error().what(), "download failed, received zero bytes");
    emulator->injectFault(Fault::status(19).on(dcp::category::nvm, dcp::nvmCommand::download).always());
    EXPECT_EQ(NvmSegmentFacade::appEnv(*proxy).download().error().what(), "failed to download segment");
    EXPECT_EQ(sleeps.size(), 5u); // retried underneath
}

TEST_F(NvmSegments, UpdateErasesThenPrograms)
{
    // Zeros stand for old contents. After the update the byte behind the three new ones reads
    // 0xFF, which shows that the segment was erased first and not merely overwritten.
    state([](DeviceState& s) { s.nvm.segments[1].bytes.assign(4096, 0x00); });
    ASSERT_TRUE(NvmSegmentFacade::appSettings(*proxy).update(bytesOf({ 0x12, 0x34, 0x56 })));
    const auto bytes = segment(1);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 4),
        (std::vector<std::uint8_t> { 0x12, 0x34, 0x56, 0xFF }));
    EXPECT_EQ(countExchanges(dcp::category::nvm, dcp::nvmCommand::crc), 0u); // no CRC check
}

TEST_F(NvmSegments, UpdateFailures)
{
    struct Case
    {
        std::uint16_t failingCommand;
        const char* error;
        std::size_t programs;
    };
    // The erase comes first, so when it fails nothing is programmed: 0 program commands. When
    // programming fails, the proxy tries it 5 times before giving up.
    const Case cases[] = {
        { dcp::nvmCommand::eraseProgress,
            "failed to erase segment: operation exceeded maximum retries: Encountered an error whilst erasing NVM "
            "segment: 19",
            0 },
        { dcp::nvmCommand::program,
            "failed to program segment: operation exceeded maximum retries: Encountered an error whilst programming "
            "NVM "
            "segment: 19",
            5 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.failingCommand);
        // A fault set with always() outlives its case, so it must be cleared before the next one.
        // The journal is cleared too, so that the program count belongs to this case alone.
        emulator->clearFaults();
        emulator->clearJournal();
        emulator->injectFault(Fault::status(19).on(dcp::category::nvm, c.failingCommand).always());
        EXPECT_EQ(NvmSegmentFacade::appSettings(*proxy).update(bytesOf({ 1, 2 })).error().what(), c.error);
        EXPECT_EQ(countExchanges(dcp::category::nvm, dcp::nvmCommand::program), c.programs);
    }
}

TEST_F(NvmSegments, EraseDropsTheDevicesMessage)
{
    ASSERT_TRUE(NvmSegmentFacade::appSettings(*proxy).erase());
    emulator->injectFault(Fault::status(19).on(dcp::category::nvm, dcp::nvmCommand::eraseProgress).always());
    // Only a fixed text comes back, whereas a failed update passes on the proxy's message with the
    // status 19 in it.
    EXPECT_EQ(NvmSegmentFacade::appSettings(*proxy).erase().error().what(), "failed to erase segment");
}

TEST_F(NvmSegments, AttributesCannotBeAsked)
{
    // Reported as an error value and not as "not encrypted", so a caller can tell the two apart.
    EXPECT_EQ(NvmSegmentFacade::appUpgrade(*proxy).isEncrypted().error().what(),
        "PAL does not support querying segment attributes");
}

} // namespace

} // namespace nvmSegmentTests
