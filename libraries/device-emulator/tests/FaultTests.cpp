#include "deviceemulator/DeviceEmulator.h"
#include "deviceemulator/EmulatedDevice.h"

#include "pal/DcpProtocol.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

namespace faultTests
{

using namespace deviceemulator;
using namespace std::chrono_literals;
namespace dcp = Pal::dcp;

namespace
{

constexpr std::uint16_t vendor = dcp::category::vendor;

// A vendor command that counts its runs and answers four bytes.
class FaultInjection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        emulator->setCommandHandler(vendor, 1,
            [this](const Request&)
            {
                ++runs;
                return Reply { deviceStatus::success, { 1, 2, 3, 4 }, true };
            });
    }

    std::uint32_t send()
    {
        std::uint8_t response[8] {};
        std::size_t size = sizeof(response);
        const auto status = device.vendorDcpCommand(vendor, 1, nullptr, 0, response, &size);
        lastResponse.assign(response, response + size);
        return status;
    }

    std::shared_ptr<DeviceEmulator> emulator = std::make_shared<DeviceEmulator>();
    EmulatedDevice device { emulator };
    int runs = 0;
    std::vector<std::uint8_t> lastResponse;
};

TEST_F(FaultInjection, EachKindAsTheHostSeesIt)
{
    struct Case
    {
        const char* name;
        Fault fault;
        std::uint32_t status;
        std::vector<std::uint8_t> response;
        int runs;
        const char* exception;
    };
    const Case cases[] = {
        { "status", Fault::status(42), 42, {}, 0, "" },
        { "truncated", Fault::truncatedResponse(3), 0, { 1, 2, 3 }, 1, "" },
        { "replaced", Fault::replacedResponse({ 9 }), 0, { 9 }, 1, "" },
        { "exception", Fault::exception("unplugged"), 0, {}, 0, "unplugged" },
        { "lost acknowledgement", Fault::lostAcknowledgement(), 0, {}, 1, "DCP acknowledgement lost" },
        { "delay", Fault::delay(20ms), 0, { 1, 2, 3, 4 }, 1, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        runs = 0;
        emulator->injectFault(c.fault);
        const auto start = std::chrono::steady_clock::now();
        try
        {
            EXPECT_EQ(send(), c.status);
            EXPECT_EQ(lastResponse, c.response);
            EXPECT_EQ(*c.exception, 0);
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_EQ(e.what(), std::string(c.exception));
        }
        EXPECT_EQ(runs, c.runs);
        if (c.fault.kind == Fault::Kind::delay)
        {
            EXPECT_GE(std::chrono::steady_clock::now() - start, 20ms);
        }

        // A fault applies once by default.
        runs = 0;
        EXPECT_EQ(send(), 0u);
        EXPECT_EQ(runs, 1);
    }

    emulator->injectFault(Fault::foreignException());
    EXPECT_THROW(send(), ForeignException);
}

TEST_F(FaultInjection, MatchingCountingAndOrder)
{
    emulator->injectFault(Fault::status(5).on(vendor, 1).after(1).times(2));
    emulator->injectFault(Fault::status(6).on(vendor).always());
    emulator->injectFault(Fault::status(7).on(vendor, 2).always());

    // The first fault lets one exchange go by (the second fault takes it), then applies twice.
    std::vector<std::uint32_t> statuses;
    for (int i = 0; i < 5; ++i)
        statuses.push_back(send());
    EXPECT_EQ(statuses, (std::vector<std::uint32_t> { 6, 5, 5, 6, 6 }));

    emulator->clearFaults();
    EXPECT_EQ(send(), 0u);
    const auto journal = emulator->getJournal(vendor, 1);
    ASSERT_EQ(journal.size(), 6u);
    EXPECT_EQ(journal[1].status, 5u);
    EXPECT_EQ(journal[5].responseSize, 4u);
    EXPECT_EQ(journal[5].responseCapacity, 8u);
}

TEST_F(FaultInjection, UnknownCommandsAndUnsupportedCategories)
{
    EXPECT_EQ(device.vendorDcpCommand(vendor, 99, nullptr, 0, nullptr, nullptr), deviceStatus::unknownCommand);
    EXPECT_EQ(
        device.vendorDcpCommand(dcp::category::router, dcp::routerCommand::capabilities, nullptr, 0, nullptr, nullptr),
        deviceStatus::unsupportedCategory);
}

TEST_F(FaultInjection, RequestsLargerThanTheTransferAreAProgrammingError)
{
    EmulatedDevice small(emulator, 16);
    const std::vector<std::uint8_t> request(17);
    EXPECT_THROW(small.vendorDcpCommand(vendor, 1, request.data(), request.size(), nullptr, nullptr), std::logic_error);
}

} // namespace

} // namespace faultTests
