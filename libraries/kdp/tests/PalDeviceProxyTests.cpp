#include "ProxyFixture.h"

#include "pal/DcpProtocol.h"
#include "pal/DeviceDelegate.h"

#include <functional>
#include <optional>
#include <stdexcept>

using namespace deviceemulator;
using namespace std::chrono_literals;
namespace dcp = Pal::dcp;

namespace
{

// Every operation throws: the proxy's failure path for each of them.
class FailingDevice final : public Pal::Device
{
public:
    [[noreturn]] static void fail() { throw std::runtime_error("gone"); }

    void setDelegate(Pal::DeviceDelegate*) override { fail(); }
    bool supportsDcpCategory(std::uint16_t) const override { fail(); }
    std::uint32_t resetDevice() override { fail(); }
    std::uint32_t getFirmwareBuild() const override { fail(); }
    std::uint32_t getProductId() const override { fail(); }
    std::uint32_t getVendorId() const override { fail(); }
    bool canSampleRate(std::uint32_t) override { fail(); }
    void setSampleRate(std::uint32_t) override { fail(); }
    std::uint32_t getSampleRate() override { fail(); }
    void setClockSource(std::uint32_t) override { fail(); }
    std::uint32_t getClockSource() override { fail(); }
    bool isClockLocked() override { fail(); }
    bool routerIsSupported() const override { fail(); }
    std::uint32_t numRoutes(DCP_ROUTER_BUFFER) const override { fail(); }
    void setRouter(DCP_ROUTER_BUFFER, std::uint32_t, const std::uint32_t*, std::uint32_t) override { fail(); }
    void getRouter(DCP_ROUTER_BUFFER, std::uint32_t, std::uint32_t*, std::uint32_t) override { fail(); }
    bool mixerIsSupported() const override { fail(); }
    std::uint32_t numMixerOutputs() const override { fail(); }
    std::uint32_t numMixerInputs() const override { fail(); }
    std::uint32_t mixerBitResolution() const override { fail(); }
    bool mixerIsSigned() const override { fail(); }
    std::uint32_t mixerUnityGainCoeff() const override { fail(); }
    void setMixerCoeffs(std::uint32_t, std::uint32_t, float*, std::uint32_t) override { fail(); }
    void getMixerCoeffs(std::uint32_t, std::uint32_t, float*, std::uint32_t) override { fail(); }
    bool peakIsSupported() const override { fail(); }
    std::uint32_t numPeaks() const override { fail(); }
    std::uint32_t peakBitResolution() const override { fail(); }
    void getPeaks(std::uint32_t, std::uint32_t*, std::uint32_t, bool) override { fail(); }
    bool isNvmSupported() const override { fail(); }
    std::uint32_t nvmSize() const override { fail(); }
    std::uint32_t numNvmSegments() const override { fail(); }
    std::uint32_t getSegmentIndex(const std::string&) const override { fail(); }
    std::string getSegmentName(std::uint32_t) const override { fail(); }
    std::uint32_t getSegmentSize(std::uint32_t) const override { fail(); }
    void eraseNvmSegment(std::uint32_t) override { fail(); }
    void programNvmSegment(std::uint32_t, const std::uint8_t*, std::uint32_t, bool) override { fail(); }
    std::uint32_t downloadNvm(std::vector<std::uint8_t>&, std::uint32_t, std::uint32_t) override { fail(); }
    std::uint32_t calculateNvmCrc32(std::uint32_t, std::uint32_t) override { fail(); }
    std::uint32_t vendorDcpCommand(std::uint16_t, std::uint16_t, const void*, std::size_t, void*, std::size_t*) override
    {
        fail();
    }
    std::string getSerialNumber() const override { fail(); }
    std::uint32_t getMinBufferSize() override { fail(); }
    std::uint32_t getMaxBufferSize() override { fail(); }
    std::uint32_t getBufferSize() override { fail(); }
    void setBufferSize(std::uint32_t) override { fail(); }
    std::uint32_t maxDcpTransferSize() const override { fail(); }
};

TEST(PalDeviceProxy, FailedOperationsLogUnderPalAndReturnNeutralValues)
{
    testsupport::LogCapture log;
    kdp::PalDeviceProxy proxy(std::make_shared<FailingDevice>());
    std::uint32_t words[4] = { 7, 7, 7, 7 };
    float gains[4] = { 7, 7, 7, 7 };
    const auto allZero = [](const auto& values)
    { return std::all_of(std::begin(values), std::end(values), [](auto v) { return v == 0; }); };
    std::size_t responseSize = 3;

    struct Case
    {
        const char* message;
        std::function<bool()> returnsNeutral;
    };
    const auto buffer = Pal::Device::routerBufferUpTo48k;
    const Case cases[] = {
        { "error checking DCP category support: gone", [&] { return ! proxy.supportsDcpCategory(1); } },
        { "error fetching firmware build: gone", [&] { return proxy.getFirmwareBuild() == 0; } },
        { "error fetching product id: gone", [&] { return proxy.getProductId() == 0; } },
        { "error fetching vendor id: gone", [&] { return proxy.getVendorId() == 0; } },
        { "error checking sample rate support: gone", [&] { return ! proxy.canSampleRate(48000); } },
        { "error setting sample rate: gone", [&] { return proxy.setSampleRate(48000), true; } },
        { "error fetching sample rate: gone", [&] { return proxy.getSampleRate() == 0; } },
        { "error setting clock source: gone", [&] { return proxy.setClockSource(1), true; } },
        { "error fetching clock source: gone", [&] { return proxy.getClockSource() == 0; } },
        { "error checking clock lock status: gone", [&] { return ! proxy.isClockLocked(); } },
        { "error checking router support: gone", [&] { return ! proxy.routerIsSupported(); } },
        { "error fetching number of routes: gone", [&] { return proxy.numRoutes(buffer) == 0; } },
        { "error setting router: gone", [&] { return proxy.setRouter(buffer, 0, words, 4), true; } },
        { "error fetching router: gone", [&] { return proxy.getRouter(buffer, 0, words, 4), allZero(words); } },
        { "error checking mixer support: gone", [&] { return ! proxy.mixerIsSupported(); } },
        { "error fetching number of mixer outputs: gone", [&] { return proxy.numMixerOutputs() == 0; } },
        { "error fetching number of mixer inputs: gone", [&] { return proxy.numMixerInputs() == 0; } },
        { "error fetching mixer bit resolution: gone", [&] { return proxy.mixerBitResolution() == 0; } },
        { "error checking mixer sign: gone", [&] { return ! proxy.mixerIsSigned(); } },
        { "error fetching mixer unity gain coefficient: gone", [&] { return proxy.mixerUnityGainCoeff() == 0; } },
        { "error setting mixer coefficients: gone", [&] { return proxy.setMixerCoeffs(0, 0, gains, 4), true; } },
        { "error fetching mixer coefficients: gone",
            [&] { return proxy.getMixerCoeffs(0, 0, gains, 4), allZero(gains); } },
        { "error checking peak support: gone", [&] { return ! proxy.peakIsSupported(); } },
        { "error fetching number of peaks: gone", [&] { return proxy.numPeaks() == 0; } },
        { "error fetching peak bit resolution: gone", [&] { return proxy.peakBitResolution() == 0; } },
        { "error fetching peaks: gone",
            [&]
            {
                std::fill_n(words, 4, 7);
                return proxy.getPeaks(0, words, 4, true), allZero(words);
            } },
        { "error checking NVM support: gone", [&] { return ! proxy.isNvmSupported(); } },
        { "error fetching NVM size: gone", [&] { return proxy.nvmSize() == 0; } },
        { "error fetching number of NVM segments: gone", [&] { return proxy.numNvmSegments() == 0; } },
        { "error fetching NVM segment index: gone",
            [&] { return proxy.getSegmentIndex("App_Env") == Pal::Device::noSegment; } },
        { "error fetching NVM segment name: gone", [&] { return proxy.getSegmentName(0).empty(); } },
        { "error fetching NVM segment size: gone", [&] { return proxy.getSegmentSize(0) == 0; } },
        { "error calculating NVM CRC32: gone", [&] { return proxy.calculateNvmCrc32(0, 10) == 0; } },
        // A swallowed failure must not read as success.
        { "error executing vendor DCP command: gone",
            [&]
            { return proxy.vendorDcpCommand(0x800, 1, nullptr, 0, words, &responseSize) == 1 && responseSize == 3; } },
        { "error fetching minimum buffer size: gone", [&] { return proxy.getMinBufferSize() == 0; } },
        { "error fetching maximum buffer size: gone", [&] { return proxy.getMaxBufferSize() == 0; } },
        { "error fetching buffer size: gone", [&] { return proxy.getBufferSize() == 0; } },
        { "error setting buffer size: gone", [&] { return proxy.setBufferSize(64), true; } },
        { "error fetching maximum DCP transfer size: gone", [&] { return proxy.maxDcpTransferSize() == 0; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        log.clear();
        EXPECT_TRUE(c.returnsNeutral());
        const auto records = log.records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].level, utils::log::Level::error);
        EXPECT_EQ(records[0].category, "pal");
        EXPECT_EQ(records[0].message, c.message);
    }
}

// The checked forms report what the neutral values hide, through the proxy (logged as the proxy
// logs) and over a device without one.
TEST(PalDeviceProxy, CheckedFormsReturnTheFailureInsteadOfANeutralValue)
{
    testsupport::LogCapture log;
    const auto failing = std::make_shared<FailingDevice>();
    kdp::PalDeviceProxy proxy(failing, [](std::chrono::milliseconds) {});
    std::uint32_t words[4] = { 7, 7, 7, 7 };
    float gains[4] = { 7, 7, 7, 7 };
    const auto buffer = Pal::Device::routerBufferUpTo48k;

    struct Case
    {
        const char* message;
        std::function<std::optional<utils::Error>(const kdp::CheckedDevice&)> call;
    };
    const auto errorOf = [](const auto& result) -> std::optional<utils::Error>
    {
        if (result)
            return std::nullopt;
        return result.error();
    };
    const Case cases[] = {
        { "error fetching product id: gone", [&](const auto& d) { return errorOf(d.getProductId()); } },
        { "error setting sample rate: gone", [&](const auto& d) { return errorOf(d.setSampleRate(48000)); } },
        { "error fetching sample rate: gone", [&](const auto& d) { return errorOf(d.getSampleRate()); } },
        { "error setting clock source: gone", [&](const auto& d) { return errorOf(d.setClockSource(1)); } },
        { "error fetching clock source: gone", [&](const auto& d) { return errorOf(d.getClockSource()); } },
        { "error setting router: gone", [&](const auto& d) { return errorOf(d.setRouter(buffer, 0, words, 4)); } },
        { "error fetching router: gone", [&](const auto& d) { return errorOf(d.getRouter(buffer, 0, words, 4)); } },
        { "error setting mixer coefficients: gone",
            [&](const auto& d) { return errorOf(d.setMixerCoeffs(0, 0, gains, 4)); } },
        { "error fetching mixer coefficients: gone",
            [&](const auto& d) { return errorOf(d.getMixerCoeffs(0, 0, gains, 4)); } },
        { "error fetching peaks: gone", [&](const auto& d) { return errorOf(d.getPeaks(0, words, 4, true)); } },
        { "error calculating NVM CRC32: gone", [&](const auto& d) { return errorOf(d.calculateNvmCrc32(0, 10)); } },
        { "error fetching minimum buffer size: gone", [&](const auto& d) { return errorOf(d.getMinBufferSize()); } },
        { "error fetching maximum buffer size: gone", [&](const auto& d) { return errorOf(d.getMaxBufferSize()); } },
        { "error fetching buffer size: gone", [&](const auto& d) { return errorOf(d.getBufferSize()); } },
        { "error setting buffer size: gone", [&](const auto& d) { return errorOf(d.setBufferSize(64)); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        for (Pal::Device* device : { static_cast<Pal::Device*>(&proxy), static_cast<Pal::Device*>(failing.get()) })
        {
            log.clear();
            const auto error = c.call(kdp::CheckedDevice(*device));
            ASSERT_TRUE(error);
            EXPECT_EQ(error->what(), "gone");
            EXPECT_EQ(log.messages("pal"), std::vector<std::string> { c.message });
        }
    }

    // The serial number is retried through the proxy and tried once without it.
    const auto serial = kdp::CheckedDevice(proxy).getSerialNumber();
    ASSERT_FALSE(serial);
    EXPECT_EQ(serial.error().what(), "operation exceeded maximum retries: gone");
    const auto once = kdp::CheckedDevice(*failing).getSerialNumber();
    ASSERT_FALSE(once);
    EXPECT_EQ(once.error().what(), "gone");
}

TEST(PalDeviceProxy, DelegateAndResetPassFailuresThrough)
{
    kdp::PalDeviceProxy proxy(std::make_shared<FailingDevice>());
    EXPECT_THROW(proxy.setDelegate(nullptr), std::runtime_error);
    EXPECT_THROW(proxy.resetDevice(), std::runtime_error);
}

class PalDeviceProxyRetries : public ProxyFixture
{
protected:
    void SetUp() override { start(); }

    std::vector<std::string> kdpErrors() const { return log.messages("kdp"); }
};

TEST_F(PalDeviceProxyRetries, TwoFailuresThenSuccess)
{
    emulator->injectFault(Fault::status(19).on(dcp::category::nvm, dcp::nvmCommand::eraseProgress).times(2));
    EXPECT_NO_THROW(proxy->eraseNvmSegment(0));
    EXPECT_EQ(kdpErrors(),
        std::vector<std::string>(2,
            "error occurred during operation: "
            "Encountered an error whilst erasing NVM segment: 19"));
    EXPECT_EQ(sleeps, (std::vector<std::chrono::milliseconds> { 250ms, 500ms }));
    EXPECT_EQ(countExchanges(dcp::category::nvm, dcp::nvmCommand::erase), 3u);
}

TEST_F(PalDeviceProxyRetries, FiveFailuresGiveUpAfterSevenSecondsAndThreeQuarters)
{
    struct Case
    {
        const char* name;
        std::uint16_t command;
        std::function<void()> call;
        const char* deviceError;
    };
    std::vector<std::uint8_t> out;
    const std::uint8_t image[4] = { 1, 2, 3, 4 };
    const Case cases[] = {
        { "erase", dcp::nvmCommand::eraseProgress, [&] { proxy->eraseNvmSegment(0); },
            "Encountered an error whilst erasing NVM segment: 19" },
        { "program", dcp::nvmCommand::program, [&] { proxy->programNvmSegment(0, image, 4, true); },
            "Encountered an error whilst programming NVM segment: 19" },
        { "download", dcp::nvmCommand::download, [&] { proxy->downloadNvm(out, 0, 0); },
            "Encountered an error whilst downloading NVM segment: 19" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        emulator->clearFaults();
        emulator->injectFault(Fault::status(19).on(dcp::category::nvm, c.command).always());
        log.clear();
        sleeps.clear();
        try
        {
            c.call();
            ADD_FAILURE() << "no exception";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_EQ(e.what(), std::string("operation exceeded maximum retries: ") + c.deviceError);
        }
        EXPECT_EQ(
            kdpErrors(), std::vector<std::string>(5, std::string("error occurred during operation: ") + c.deviceError));
        EXPECT_EQ(sleeps, (std::vector<std::chrono::milliseconds> { 250ms, 500ms, 1000ms, 2000ms, 4000ms }));
    }
}

TEST_F(PalDeviceProxyRetries, InitialDelayScalesTheSchedule)
{
    proxy->setInitialDelayForRetries(10ms);
    emulator->injectFault(Fault::exception("cable pulled").on(dcp::category::nvm, dcp::nvmCommand::download).always());
    std::vector<std::uint8_t> out;
    EXPECT_THROW(proxy->downloadNvm(out, 2, 0), std::runtime_error);
    EXPECT_EQ(sleeps, (std::vector<std::chrono::milliseconds> { 10ms, 20ms, 40ms, 80ms, 160ms }));
    EXPECT_EQ(kdpErrors().front(), "error occurred during operation: cable pulled");
}

TEST_F(PalDeviceProxyRetries, DefaultSleepWaitsOnTheCallingThread)
{
    kdp::PalDeviceProxy sleepingProxy(device);
    sleepingProxy.setInitialDelayForRetries(1ms);
    emulator->injectFault(Fault::status(19).on(dcp::category::nvm, dcp::nvmCommand::erase).always());
    emulator->injectFault(Fault::status(19).on(dcp::category::nvm, dcp::nvmCommand::eraseProgress).always());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(sleepingProxy.eraseNvmSegment(0), std::runtime_error);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 31ms);
}

TEST_F(PalDeviceProxyRetries, SerialNumberThatNeverArrivesIsEmpty)
{
    emulator->injectFault(Fault::status(19).on(dcp::category::nvm, dcp::nvmCommand::download).always());
    EXPECT_EQ(proxy->getSerialNumber(), "");
    EXPECT_EQ(kdpErrors().size(), 5u); // the final error text is not logged
    EXPECT_EQ(sleeps.size(), 5u);
}

TEST_F(PalDeviceProxyRetries, ForeignExceptionsPassAtOnce)
{
    emulator->injectFault(Fault::foreignException().on(dcp::category::nvm, dcp::nvmCommand::erase));
    EXPECT_THROW(proxy->eraseNvmSegment(0), ForeignException);
    EXPECT_TRUE(sleeps.empty());
    // The platform's own trace lines may come; the layers above it log nothing.
    EXPECT_TRUE(log.messages("pal").empty());
    EXPECT_TRUE(log.messages("kdp").empty());
    EXPECT_EQ(countExchanges(dcp::category::nvm, dcp::nvmCommand::erase), 1u);

    // The logging operations let them through too.
    emulator->injectFault(Fault::foreignException().on(dcp::category::router));
    std::uint32_t words[2] {};
    EXPECT_THROW(proxy->getRouter(Pal::Device::routerBufferUpTo48k, 0, words, 2), ForeignException);
}

TEST_F(PalDeviceProxyRetries, SucceedingCallsForwardTheDevicesAnswers)
{
    EXPECT_EQ(proxy->getProductId(), 0x4E10u);
    EXPECT_EQ(proxy->getSegmentIndex("App_Env"), 2u);
    EXPECT_EQ(proxy->getSerialNumber(), "KV1234567");
    std::vector<std::uint8_t> out;
    EXPECT_EQ(proxy->downloadNvm(out, 2, 11), 11u);
    EXPECT_EQ(std::string(out.begin(), out.end()), "serial_str=");
    // The platform's own trace lines may come; the layers above it log nothing.
    EXPECT_TRUE(log.messages("pal").empty());
    EXPECT_TRUE(log.messages("kdp").empty());
}

TEST_F(PalDeviceProxyRetries, RouterReadFailureThroughTheDevice)
{
    emulator->injectFault(Fault::status(19).on(dcp::category::router, dcp::routerCommand::read));
    std::uint32_t words[4] = { 7, 7, 7, 7 };
    proxy->getRouter(Pal::Device::routerBufferUpTo48k, 0, words, 4);
    EXPECT_EQ(std::count(std::begin(words), std::end(words), 0u), 4);
    EXPECT_EQ(log.messages("pal"),
        std::vector<std::string> { "error fetching router: Encountered an error whilst fetching router: 19" });
}

TEST_F(PalDeviceProxyRetries, EqualOnlyToTheWrappedObject)
{
    const EmulatedDevice twin(emulator);
    EXPECT_TRUE(*proxy == *device);
    EXPECT_FALSE(*proxy == twin);
    EXPECT_FALSE(*proxy == *proxy);
}

} // namespace
