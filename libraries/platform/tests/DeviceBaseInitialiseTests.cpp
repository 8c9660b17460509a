#include "EmulatorFixture.h"

#include "pal/DcpProtocol.h"
#include "testsupport/LogCapture.h"

#include <algorithm>

namespace deviceBaseInitialiseTests
{

using namespace deviceemulator;
namespace dcp = Pal::dcp;

namespace
{

class DeviceBaseInitialise : public EmulatorFixture
{
};

TEST_F(DeviceBaseInitialise, ReadsIdentityAndCapabilitiesThenMounts)
{
    state(
        [](DeviceState& s)
        {
            s.system = { .firmwareBuild = 0xBEEF, .vendorId = 0x2F1A, .productId = 0x4E21, .serialNumber = 99 };
            s.supportedCategories = { 1, 2, 3, 4, 6 };
            s.router.hasTable2 = false;
            s.mixer.unityGainShift = 0x20 | 13; // only the low 5 bits count
            s.peaks.bitResolution = 20;
        });
    device = std::make_unique<EmulatedDevice>(emulator);
    device->setDelegate(&delegate);
    device->initialise();

    EXPECT_EQ(device->getState(), Pal::DeviceBase::State::ready);
    EXPECT_EQ(delegate.getMountCount(), 1);
    EXPECT_EQ(device->getFirmwareBuild(), 0xBEEFu);
    EXPECT_EQ(device->getVendorId(), 0x2F1Au);
    EXPECT_EQ(device->getProductId(), 0x4E21u);

    // Categories 1 to 8 are asked in order; 0 and the rest read as unsupported.
    std::vector<std::uint16_t> asked;
    for (const auto& e : emulator->getJournal(dcp::category::system, dcp::systemCommand::isCategorySupported))
        asked.push_back(static_cast<std::uint16_t>(e.request[0] | e.request[1] << 8));
    EXPECT_EQ(asked, (std::vector<std::uint16_t> { 1, 2, 3, 4, 5, 6, 7, 8 }));
    for (std::uint16_t category : { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0x800 })
        EXPECT_EQ(device->supportsDcpCategory(category), category >= 1 && (category <= 4 || category == 6)) << category;

    EXPECT_EQ(device->numRoutes(Pal::Device::routerBufferUpTo48k), 512u);
    EXPECT_EQ(device->numRoutes(Pal::Device::routerBufferUpTo96k), 256u);
    EXPECT_EQ(device->numRoutes(Pal::Device::routerBufferAbove96k), 512u); // no table 2: table 0's count
    EXPECT_EQ(device->numRoutes(static_cast<Pal::Device::DCP_ROUTER_BUFFER>(3)), 0u);

    EXPECT_EQ(device->numMixerOutputs(), 8u);
    EXPECT_EQ(device->numMixerInputs(), 16u);
    EXPECT_EQ(device->mixerBitResolution(), 16u);
    EXPECT_TRUE(device->mixerIsSigned());
    EXPECT_EQ(device->mixerUnityGainCoeff(), 1u << 13);

    EXPECT_EQ(device->numPeaks(), 32u);
    EXPECT_EQ(device->peakBitResolution(), 20u);

    EXPECT_EQ(device->nvmSize(), 16384u + 4096 + 4096 + 8192);
    ASSERT_EQ(device->numNvmSegments(), 4u);
    EXPECT_EQ(device->getSegmentName(2), "App_Env");
    EXPECT_EQ(device->getSegmentSize(0), 16384u);
    EXPECT_EQ(device->getSegmentIndex("App_Gold"), 3u);
    EXPECT_EQ(device->getSegmentIndex("App_Go"), Pal::Device::noSegment);
    EXPECT_EQ(device->getSegmentIndex("App_Gold "), Pal::Device::noSegment);
}

TEST_F(DeviceBaseInitialise, SegmentNamesAreCutToFifteenCharacters)
{
    state([](DeviceState& s) { s.nvm.segments = { { "ABCDEFGHIJKLMNOPQRST", std::vector<std::uint8_t>(16) } }; });
    start();
    EXPECT_EQ(device->getSegmentName(0), "ABCDEFGHIJKLMNO");
    EXPECT_EQ(device->getSegmentIndex("ABCDEFGHIJKLMNO"), 0u);
}

TEST_F(DeviceBaseInitialise, RunsOnceOnly)
{
    start();
    EXPECT_EQ(runtimeErrorOf([&] { device->initialise(); }), "Trying to re-initialise a device");
    EXPECT_EQ(delegate.getMountCount(), 0);
}

// The exit line comes however initialisation ends, also when it throws.
TEST_F(DeviceBaseInitialise, LogsEntryAndExitAtDebugLevelAlsoWhenItFails)
{
    const auto logged = [](const testsupport::LogCapture& capture)
    {
        std::vector<std::string> lines;
        for (const auto& record : capture.records())
        {
            EXPECT_EQ(record.level, utils::log::Level::debug);
            EXPECT_EQ(record.category, "Pal");
            lines.push_back(record.message);
        }
        return lines;
    };
    const std::vector<std::string> entryAndExit { R"x(VRB:"++ DeviceBase::initialise()")x",
        R"x(VRB:"-- DeviceBase::initialise()")x" };

    {
        testsupport::LogCapture capture;
        start();
        EXPECT_EQ(logged(capture), entryAndExit);
    }
    testsupport::LogCapture capture;
    EXPECT_EQ(runtimeErrorOf([&] { device->initialise(); }), "Trying to re-initialise a device");
    EXPECT_EQ(logged(capture), entryAndExit);
}

TEST_F(DeviceBaseInitialise, CategoryQueryFailuresReadAsUnsupported)
{
    emulator->injectFault(Fault::status(5).on(dcp::category::system, dcp::systemCommand::isCategorySupported).after(2));
    emulator->injectFault(
        Fault::exception("cable pulled").on(dcp::category::system, dcp::systemCommand::isCategorySupported).after(3));
    testsupport::LogCapture capture;
    start();

    EXPECT_TRUE(device->peakIsSupported());
    EXPECT_TRUE(device->mixerIsSupported());
    EXPECT_FALSE(device->routerIsSupported()); // status 5
    EXPECT_FALSE(device->isNvmSupported()); // exception
    std::vector<std::string> errors;
    for (const auto& record : capture.records())
        if (record.level == utils::log::Level::error)
            errors.push_back(record.message);
    EXPECT_EQ(
        errors, (std::vector<std::string> { R"x(ERR:"Error requesting whether device supports NVM: cable pulled")x" }));
}

TEST_F(DeviceBaseInitialise, RefusedCapabilityReads)
{
    struct Case
    {
        std::uint16_t category;
        std::uint16_t command;
        const char* error;
    };
    const Case cases[] = {
        { dcp::category::system, dcp::systemCommand::info, "Error getting system info: 7" },
        { dcp::category::router, dcp::routerCommand::capabilities, "Error getting router capabilities: 7" },
        // Not checked: the capabilities read as zero.
        { dcp::category::mixer, dcp::mixerCommand::capabilities, "" },
        { dcp::category::peak, dcp::peakCommand::capabilities, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.command + 100 * c.category);
        emulator = std::make_shared<DeviceEmulator>(makeStandardDevice());
        emulator->injectFault(Fault::status(7).on(c.category, c.command));
        EXPECT_EQ(runtimeErrorOf([&] { start(); }), c.error);
        EXPECT_EQ(delegate.getMountCount(), 0);
        if (*c.error == 0)
        {
            EXPECT_EQ(device->numMixerInputs() + device->numPeaks(), c.category == dcp::category::mixer ? 32u : 16u);
        }
    }
}

TEST_F(DeviceBaseInitialise, RefusedNvmCapabilitiesLeaveNoSegments)
{
    emulator->injectFault(Fault::status(7).on(dcp::category::nvm, dcp::nvmCommand::capabilities));
    start();
    EXPECT_TRUE(device->isNvmSupported());
    EXPECT_EQ(device->nvmSize(), 0u);
    EXPECT_EQ(device->numNvmSegments(), 0u);
    EXPECT_EQ(device->getSegmentIndex("App_Env"), Pal::Device::noSegment);
    EXPECT_TRUE(emulator->getJournal(dcp::category::nvm, dcp::nvmCommand::segmentInfo).empty());
}

TEST_F(DeviceBaseInitialise, RefusesMaximumTransferTooSmallForTheChunks)
{
    struct Case
    {
        std::uint16_t category;
        std::uint32_t maxTransfer;
        const char* error;
    };
    const Case cases[] = {
        { dcp::category::router, 7, "Maximum DCP transfer size too small for the Router category: 7" },
        { dcp::category::router, 8, "" },
        { dcp::category::mixer, 3, "Maximum DCP transfer size too small for the Mixer category: 3" },
        { dcp::category::mixer, 4, "" },
        { dcp::category::peak, 3, "Maximum DCP transfer size too small for the Peak category: 3" },
        { dcp::category::peak, 4, "" },
        { dcp::category::nvm, 12, "Maximum DCP transfer size too small for the NVM category: 12" },
        { dcp::category::nvm, 13, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.category) + " at " + std::to_string(c.maxTransfer));
        emulator = std::make_shared<DeviceEmulator>(makeStandardDevice());
        state([&](DeviceState& s) { s.supportedCategories = { c.category }; });
        EXPECT_EQ(runtimeErrorOf([&] { start(c.maxTransfer); }), c.error);
    }
}

TEST_F(DeviceBaseInitialise, SmallestTransfersStillMakeProgress)
{
    start(13);
    const std::uint32_t routes[] = { 1, 2, 3 };
    device->setRouter(Pal::Device::routerBufferUpTo48k, 0, routes, 3);
    EXPECT_EQ(emulator->getJournal(dcp::category::router, dcp::routerCommand::write).size(), 2u);

    std::vector<std::uint8_t> image(5, 0x5A);
    device->programNvmSegment(0, image.data(), 5, false);
    EXPECT_EQ(emulator->getJournal(dcp::category::nvm, dcp::nvmCommand::program).size(), 5u);
}

TEST_F(DeviceBaseInitialise, ShutdownUnmountsOnce)
{
    start();
    device->shutdown();
    device->shutdown();
    EXPECT_EQ(delegate.getUnmountCount(), 1);
    EXPECT_EQ(device->getState(), Pal::DeviceBase::State::shutDown);
}

TEST_F(DeviceBaseInitialise, ShutdownBeforeInitialiseForbidsIt)
{
    device = std::make_unique<EmulatedDevice>(emulator);
    device->setDelegate(&delegate);
    device->shutdown();
    EXPECT_EQ(runtimeErrorOf([&] { device->initialise(); }), "Trying to re-initialise a device");
    EXPECT_EQ(delegate.getMountCount(), 0);
    EXPECT_EQ(delegate.getUnmountCount(), 1);
}

TEST_F(DeviceBaseInitialise, GenericAnswersOfTransportSpecificOperations)
{
    start();
    EXPECT_EQ(runtimeErrorOf([&] { device->canSampleRate(48000); }), "Sample rate not implemented");
    EXPECT_EQ(runtimeErrorOf([&] { device->setSampleRate(48000); }), "Sample rate not implemented");
    EXPECT_EQ(runtimeErrorOf([&] { device->getSampleRate(); }), "Sample rate not implemented");
    EXPECT_EQ(runtimeErrorOf([&] { device->setClockSource(1); }), "Clock source not supported");
    EXPECT_EQ(runtimeErrorOf([&] { device->getClockSource(); }), "Clock source not supported");
    EXPECT_EQ(runtimeErrorOf([&] { device->isClockLocked(); }), "Clock lock not supported");
    EXPECT_EQ(device->getMinBufferSize(), 32u);
    EXPECT_EQ(device->getMaxBufferSize(), 2048u);
    EXPECT_EQ(device->getBufferSize(), 0u);
    EXPECT_EQ(device->maxDcpTransferSize(), 1024u);
}

TEST_F(DeviceBaseInitialise, FlushAndResetAreSystemCommands)
{
    start();
    emulator->injectFault(Fault::status(3).on(dcp::category::system, dcp::systemCommand::reset));
    EXPECT_EQ(device->flushDcp(), 0u);
    EXPECT_EQ(device->resetDevice(), 3u);
    const auto journal = emulator->getJournal();
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[0].command, dcp::systemCommand::flush);
    EXPECT_TRUE(journal[0].request.empty());
    EXPECT_EQ(journal[1].command, dcp::systemCommand::reset);
}

TEST_F(DeviceBaseInitialise, VendorCommandsReachTheirHandler)
{
    emulator->setCommandHandler(dcp::category::vendor, 12,
        [](const Request& request)
        {
            Reply reply;
            reply.data.assign(request.data.rbegin(), request.data.rend());
            return reply;
        });
    start();
    const std::uint8_t request[] = { 1, 2, 3 };
    std::uint8_t response[8] {};
    std::size_t size = 2;
    EXPECT_EQ(device->vendorDcpCommand(dcp::category::vendor, 12, request, 3, response, &size), 0u);
    EXPECT_EQ(size, 2u); // the capacity bounds what arrives
    EXPECT_EQ(response[0], 3);
    EXPECT_EQ(response[1], 2);
    EXPECT_EQ(response[2], 0);

    // Without a response buffer the payload is discarded.
    EXPECT_EQ(device->vendorDcpCommand(dcp::category::vendor, 12, request, 3, nullptr, nullptr), 0u);
    EXPECT_EQ(device->vendorDcpCommand(dcp::category::vendor, 13, nullptr, 0, nullptr, nullptr),
        deviceStatus::unknownCommand);
}

} // namespace

} // namespace deviceBaseInitialiseTests
