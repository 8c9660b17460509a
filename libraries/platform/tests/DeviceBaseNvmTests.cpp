#include "EmulatorFixture.h"

#include "pal/Crc32.h"
#include "pal/DcpProtocol.h"
#include "pal/LittleEndian.h"
#include "testsupport/LogCapture.h"

#include <random>

namespace deviceBaseNvmTests
{

using namespace deviceemulator;
namespace dcp = Pal::dcp;
namespace le = Pal::littleEndian;
using Operation = Pal::DeviceDelegate::FirmwareOperation;

namespace
{

constexpr std::uint32_t upgrade = 0;
constexpr std::uint32_t appEnv = 2;

std::vector<std::uint8_t> randomImage(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint8_t> image(size);
    for (auto& b : image)
        b = static_cast<std::uint8_t>(random());
    return image;
}

class DeviceBaseNvm : public EmulatorFixture
{
protected:
    std::vector<std::chrono::milliseconds> sleeps;

    void startRecordingSleeps(std::uint32_t maxTransfer = 1024)
    {
        start(maxTransfer);
        device->setSleepFunction([this](std::chrono::milliseconds d) { sleeps.push_back(d); });
    }
};

TEST_F(DeviceBaseNvm, EraseReportsProgressOfEachPoll)
{
    state(
        [](DeviceState& s)
        {
            s.nvm.erasePollAnswers = { 0, 128, 255 };
            s.nvm.segments[upgrade].bytes.assign(16384, 0x00);
        });
    startRecordingSleeps();
    device->eraseNvmSegment(upgrade);

    EXPECT_EQ(delegate.getProgress(Operation::erase), (std::vector<std::uint32_t> { 0, 0, 49, 99, 100 }));
    EXPECT_EQ(sleeps, std::vector<std::chrono::milliseconds>(3, std::chrono::milliseconds(100)));
    EXPECT_EQ(emulator->getJournal(dcp::category::nvm, dcp::nvmCommand::erase).size(), 1u);
    const auto bytes = emulator->getState().nvm.segments[upgrade].bytes;
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](auto b) { return b == 0xFF; }));
}

TEST_F(DeviceBaseNvm, ErasePollThatNeverEndsTimesOut)
{
    state([](DeviceState& s) { s.nvm.erasePollAnswers = { 200 }; });
    startRecordingSleeps();
    device->setEraseTimeout(std::chrono::seconds(2));
    EXPECT_EQ(runtimeErrorOf([&] { device->eraseNvmSegment(upgrade); }), "Timed out whilst erasing NVM segment");
    EXPECT_EQ(sleeps.size(), 20u);
}

TEST_F(DeviceBaseNvm, ErasePollRefusedThrows)
{
    startRecordingSleeps();
    emulator->injectFault(Fault::status(19).on(dcp::category::nvm, dcp::nvmCommand::eraseProgress));
    EXPECT_EQ(runtimeErrorOf([&] { device->eraseNvmSegment(upgrade); }),
        "Encountered an error whilst erasing NVM segment: 19");
}

TEST_F(DeviceBaseNvm, ProgramWritesBlocksAndVerifiesTheDeviceCrc)
{
    state([](DeviceState& s) { s.nvm.crcBytesPerAnswer = 700; });
    start(1024);
    const auto image = randomImage(2000, 1);
    device->programNvmSegment(upgrade, image.data(), 2000, true);

    EXPECT_EQ(delegate.getProgress(Operation::program), (std::vector<std::uint32_t> { 0, 0, 50, 100 }));
    EXPECT_EQ(delegate.getProgress(Operation::crcCalculation), (std::vector<std::uint32_t> { 0, 35, 70, 100, 100 }));
    std::vector<std::pair<std::uint32_t, std::size_t>> blocks;
    for (const auto& e : emulator->getJournal(dcp::category::nvm, dcp::nvmCommand::program))
        blocks.emplace_back(le::read<std::uint32_t>(e.request.data() + 4), e.request.size() - 12);
    EXPECT_EQ(blocks, (std::vector<std::pair<std::uint32_t, std::size_t>> { { 0, 1012 }, { 1012, 988 } }));
    const auto stored = emulator->getState().nvm.segments[upgrade].bytes;
    EXPECT_TRUE(std::equal(image.begin(), image.end(), stored.begin()));
}

TEST_F(DeviceBaseNvm, ProgramFailures)
{
    struct Case
    {
        const char* name;
        std::function<void(DeviceState&)> change;
        std::optional<Fault> fault;
        const char* error;
    };
    const Case cases[] = {
        // Flash programmed without an erase keeps its cleared bits: the device's CRC differs.
        { "not erased", [](DeviceState& s) { s.nvm.segments[upgrade].bytes.assign(16384, 0x00); }, std::nullopt,
            "Device CRC doesn't match" },
        { "block refused", [](DeviceState&) {},
            Fault::status(19).on(dcp::category::nvm, dcp::nvmCommand::program).after(1),
            "Encountered an error whilst programming NVM segment: 19" },
        { "crc refused", [](DeviceState&) {}, Fault::status(19).on(dcp::category::nvm, dcp::nvmCommand::crc),
            "Encountered an error whilst calculating NVM segment CRC: 19" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        emulator = std::make_shared<DeviceEmulator>(makeStandardDevice());
        state(c.change);
        start();
        if (c.fault)
            emulator->injectFault(*c.fault);
        const auto image = randomImage(3000, 2);
        EXPECT_EQ(runtimeErrorOf([&] { device->programNvmSegment(upgrade, image.data(), 3000, true); }), c.error);
    }
}

TEST_F(DeviceBaseNvm, DownloadLengths)
{
    struct Case
    {
        std::uint32_t index;
        std::uint32_t length;
        std::uint32_t expected;
    };
    const Case cases[] = {
        { appEnv, 0, 4096 },
        { appEnv, 75, 75 },
        { appEnv, 4096, 4096 },
        { appEnv, 9999, 4096 },
        { 4, 0, 32768 },
        { Pal::Device::noSegment, 10, 32768 },
    };
    start();
    const auto state = emulator->getState();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.index) + "/" + std::to_string(c.length));
        std::vector<std::uint8_t> out(3, 0xAA);
        EXPECT_EQ(device->downloadNvm(out, c.index, c.length), c.expected);
        ASSERT_EQ(out.size(), c.expected);
        const auto source = c.index == appEnv ? state.nvm.segments[appEnv].bytes : state.nvm.flatten();
        EXPECT_TRUE(std::equal(out.begin(), out.end(), source.begin()));
    }
}

TEST_F(DeviceBaseNvm, DownloadProgressAndFailures)
{
    start(1024);
    std::vector<std::uint8_t> out;
    device->downloadNvm(out, appEnv, 2500);
    EXPECT_EQ(delegate.getProgress(Operation::download), (std::vector<std::uint32_t> { 0, 40, 81, 100, 100 }));

    emulator->injectFault(Fault::truncatedResponse(1000).on(dcp::category::nvm, dcp::nvmCommand::download).after(1));
    EXPECT_EQ(runtimeErrorOf([&] { device->downloadNvm(out, appEnv, 0); }), "Received incorrect amount of data");
    emulator->injectFault(Fault::status(6).on(dcp::category::nvm, dcp::nvmCommand::download));
    EXPECT_EQ(runtimeErrorOf([&] { device->downloadNvm(out, appEnv, 0); }),
        "Encountered an error whilst downloading NVM segment: 6");
}

TEST_F(DeviceBaseNvm, CrcAnswersThatWouldLoopOrOverrunFail)
{
    struct Case
    {
        const char* name;
        Fault fault;
    };
    std::vector<std::uint8_t> nothingProcessed(8, 0);
    std::vector<std::uint8_t> tooMuchProcessed(8, 0);
    le::write<std::uint32_t>(tooMuchProcessed.data() + 4, 5000);
    const Case cases[] = {
        { "zero bytes processed", Fault::replacedResponse(nothingProcessed) },
        { "more processed than remained", Fault::replacedResponse(tooMuchProcessed) },
        { "short answer", Fault::truncatedResponse(7) },
    };
    start();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        emulator->clearFaults();
        emulator->injectFault(c.fault.on(dcp::category::nvm, dcp::nvmCommand::crc));
        EXPECT_EQ(
            runtimeErrorOf([&] { device->calculateNvmCrc32(upgrade, 4096); }), "Device returned invalid CRC32 size");
    }
}

TEST_F(DeviceBaseNvm, CrcOfNothingIsZeroWithoutAsking)
{
    start();
    EXPECT_EQ(device->calculateNvmCrc32(upgrade, 0), 0u);
    EXPECT_TRUE(emulator->getJournal().empty());
    EXPECT_EQ(delegate.getProgress(Operation::crcCalculation), (std::vector<std::uint32_t> { 0, 100 }));
}

TEST_F(DeviceBaseNvm, DeviceCrcMatchesTheHostCrc)
{
    const auto image = randomImage(4096, 3);
    state(
        [&](DeviceState& s)
        {
            s.nvm.segments[upgrade].bytes = image;
            s.nvm.crcBytesPerAnswer = 1000;
        });
    start();
    EXPECT_EQ(device->calculateNvmCrc32(upgrade, 4096), Pal::crc32(image.data(), image.size()));
    EXPECT_EQ(emulator->getJournal().size(), 5u);
}

TEST_F(DeviceBaseNvm, ClearingTheDelegateMidOperationStopsItsReports)
{
    struct Silencing : RecordingDelegate
    {
        Pal::Device* device = nullptr;
        void firmwareProgress(std::uint32_t percent, FirmwareOperation operation) override
        {
            RecordingDelegate::firmwareProgress(percent, operation);
            device->setDelegate(nullptr);
        }
    } silencing;
    start();
    silencing.device = device.get();
    device->setDelegate(&silencing);
    const auto image = randomImage(3000, 4);
    device->programNvmSegment(upgrade, image.data(), 3000, false);
    EXPECT_EQ(silencing.getProgress().size(), 1u);
    EXPECT_EQ(emulator->getJournal(dcp::category::nvm, dcp::nvmCommand::program).size(), 3u);
}

TEST_F(DeviceBaseNvm, UnsupportedNvmRefusesEveryNvmOperation)
{
    state([](DeviceState& s) { s.supportedCategories.erase(dcp::category::nvm); });
    start();
    EXPECT_FALSE(device->isNvmSupported());
    std::vector<std::uint8_t> out;
    const std::function<void()> operations[] = {
        [&] { device->nvmSize(); },
        [&] { device->numNvmSegments(); },
        [&] { device->getSegmentIndex("App_Env"); },
        [&] { device->getSegmentName(0); },
        [&] { device->getSegmentSize(0); },
        [&] { device->eraseNvmSegment(0); },
        [&] { device->programNvmSegment(0, out.data(), 0, false); },
        [&] { device->downloadNvm(out, 0, 0); },
        [&] { device->calculateNvmCrc32(0, 4); },
    };
    for (const auto& operation : operations)
        EXPECT_EQ(runtimeErrorOf(operation), "NVM not supported for this device");
    EXPECT_TRUE(emulator->getJournal().empty());
}

class DeviceBaseSerialNumber : public EmulatorFixture
{
};

TEST_F(DeviceBaseSerialNumber, ReadFromTheHeadOfAppEnv)
{
    struct Case
    {
        const char* appEnvText;
        const char* serial;
    };
    const Case cases[] = {
        { "serial_str=ABC123\npowerCycleCounter=3\n", "ABC123" },
        { "SERIAL_NO=XYZ9\n", "XYZ9" },
        { "powerCycleCounter=3\nserial_str=ABC123\n", "7654321" },
        { "serial_str=0123456789012345678901234567890123456789012345678901234567890123456789\n",
            "0123456789012345678901234567890123456789012345678901234567890123" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.appEnvText);
        emulator = std::make_shared<DeviceEmulator>(makeStandardDevice());
        state([&](DeviceState& s) { s.nvm.segments[appEnv].bytes = makeAppEnv(c.appEnvText, 4096); });
        start();
        EXPECT_EQ(device->getSerialNumber(), c.serial);
        const auto downloads = emulator->getJournal(dcp::category::nvm, dcp::nvmCommand::download);
        ASSERT_EQ(downloads.size(), 1u);
        EXPECT_EQ(le::read<std::uint32_t>(downloads[0].request.data() + 8), 75u);
        EXPECT_TRUE(delegate.getProgress().empty());

        // Read once per device.
        EXPECT_EQ(device->getSerialNumber(), c.serial);
        EXPECT_EQ(emulator->getJournal().size(), 1u);
    }
}

TEST_F(DeviceBaseSerialNumber, MismatchWithTheSystemSerialIsLogged)
{
    testsupport::LogCapture capture;
    start();
    EXPECT_EQ(device->getSerialNumber(), "KV1234567");
    const auto lines = capture.records();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().message, R"x(ERR:"!!!usbSerial(7654321) != nvmSerial(KV1234567)")x");
}

TEST_F(DeviceBaseSerialNumber, WithoutAppEnvTheFlashIsNotRead)
{
    state([](DeviceState& s) { s.nvm.segments.erase(s.nvm.segments.begin() + appEnv); });
    start();
    EXPECT_EQ(device->getSerialNumber(), "7654321");
    EXPECT_TRUE(emulator->getJournal().empty());
}

TEST_F(DeviceBaseSerialNumber, WithoutNvmTheSystemSerialServes)
{
    state([](DeviceState& s) { s.supportedCategories.erase(dcp::category::nvm); });
    start();
    EXPECT_EQ(device->getSerialNumber(), "7654321");
}

TEST_F(DeviceBaseSerialNumber, FailedDownloadPropagatesAndRestoresTheDelegate)
{
    start();
    emulator->injectFault(Fault::status(3).on(dcp::category::nvm, dcp::nvmCommand::download));
    EXPECT_EQ(
        runtimeErrorOf([&] { device->getSerialNumber(); }), "Encountered an error whilst downloading NVM segment: 3");
    std::vector<std::uint8_t> out;
    device->downloadNvm(out, appEnv, 10);
    EXPECT_FALSE(delegate.getProgress().empty());
    EXPECT_EQ(device->getSerialNumber(), "KV1234567");
}

} // namespace

} // namespace deviceBaseNvmTests
